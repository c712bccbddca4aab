#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_data.h"
#include "auth/passwords.h"

namespace zefa {

struct InitOptions
{
    std::filesystem::path data_dir;
    /// A PostgreSQL database (its URL) instead of the data folder's SQLite file.
    std::string database;
    std::string admin_email;
    std::string admin_name = "Administrador";
    std::string admin_password;
    std::string master_password;
    bool demo = false;
    /// Names the generated server certificate carries besides 127.0.0.1 and localhost.
    std::vector<std::string> hostnames;
    /// Where news images of the demo content are addressed.
    std::string demo_public_base = "https://127.0.0.1:8443";
    PasswordCost password_cost = PasswordCost::interactive();
};

/// Creates a data folder: database, certificates, upload folder, the first administrator, the
/// master password hash and, on request, the demo content. Refuses a folder that already holds a
/// database, or a PostgreSQL database that already holds tables. Throws std::runtime_error with a
/// message for the operator.
DemoSummary initialize_data_dir(const InitOptions &options);

} // namespace zefa
