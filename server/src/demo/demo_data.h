#pragma once

#include <filesystem>
#include <string>

#include "store/db.h"

namespace zefa {

struct DemoSummary
{
    int eventos = 0;
    int orquideas = 0;
    int premios = 0;
    int fotos = 0;
    int posts = 0;
};

/// Fills an empty database with demonstration content: exhibitions over several years, orchid
/// entries with measurements, owners and awards, drawn JPEG photos, and news posts. News images
/// are addressed under `public_base` (the address the demo server is reached at).
DemoSummary fill_demo_content(db::Database &db, const std::filesystem::path &uploads_dir,
                              const std::string &public_base);

} // namespace zefa
