/*
 * Reads one secret line from the controlling terminal, so it works even when standard input or
 * output is redirected. The terminal is opened first, the label is written and flushed, and an
 * RAII guard then mutes echo while the line is read. Leaving the function restores the saved
 * settings and then closes the terminal.
 */
#include "cli/terminal_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace zefa {

namespace {

struct FileClose
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

/// Turns echo off for its lifetime and restores the terminal afterwards.
class EchoOff
{
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        m_active = tcgetattr(fd, &m_saved) == 0;
        if (!m_active)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the final newline, so later output starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    ~EchoOff()
    {
        if (m_active)
            tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff &) = delete;
    EchoOff &operator=(const EchoOff &) = delete;

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

} // namespace

std::optional<std::string> prompt_secret(const std::string &label)
{
    const std::unique_ptr<std::FILE, FileClose> tty(std::fopen("/dev/tty", "r+"));
    if (!tty)
        return std::nullopt;
    std::fputs(label.c_str(), tty.get());
    std::fflush(tty.get());
    // Declared after tty and so destroyed before it: the settings are restored while the
    // descriptor is still open.
    const EchoOff quiet(fileno(tty.get()));
    std::string line;
    // End of input finishes the line just as a newline does, so an empty answer comes back as an
    // empty string, not nullopt.
    for (int c = std::fgetc(tty.get()); c != EOF && c != '\n'; c = std::fgetc(tty.get())) {
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

} // namespace zefa
