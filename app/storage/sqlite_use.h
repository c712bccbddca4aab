#pragma once

#include <sqlite3.h>

/// One use of a prepared statement: resets it and clears its bindings when the scope ends, whatever
/// happens, so that statements keep no state between calls.
class SqliteUse
{
public:
    explicit SqliteUse(sqlite3_stmt *statement) : m_statement(statement) {}
    ~SqliteUse()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    SqliteUse(const SqliteUse &) = delete;
    SqliteUse &operator=(const SqliteUse &) = delete;

private:
    sqlite3_stmt *m_statement;
};
