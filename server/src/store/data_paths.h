#pragma once

#include <filesystem>

namespace zefa {

/// Where everything of one server lives inside its data folder.
struct DataPaths
{
    std::filesystem::path root;

    [[nodiscard]] std::filesystem::path database() const { return root / "zefa.db"; }
    [[nodiscard]] std::filesystem::path ca_certificate() const { return root / "ca.pem"; }
    [[nodiscard]] std::filesystem::path server_certificate() const { return root / "server-cert.pem"; }
    [[nodiscard]] std::filesystem::path server_key() const { return root / "server-key.pem"; }
    [[nodiscard]] std::filesystem::path uploads() const { return root / "uploads"; }
};

} // namespace zefa
