#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/render/bitmap.hpp"

namespace rw {

// Reads a PNG (or any picture SDL_image reads) into RGBA; nullopt with `error` set on failure.
std::optional<Bitmap> LoadPng(const std::filesystem::path& path, std::string& error);

// Writes RGBA pixels as a PNG, creating missing folders; false with `error` set on failure.
bool SavePng(const std::filesystem::path& path, const Bitmap& bitmap, std::string& error);

}  // namespace rw
