#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/render/bitmap.hpp"

namespace rw {

// Reads a PNG (or any picture SDL_image reads) into RGBA; nullopt with `error` set on failure.
std::optional<Bitmap> LoadPng(const std::filesystem::path& path, std::string& error);

// Draws SVG text into a `width` x `height` picture (either may be 0 to keep the aspect).
// Safe on several threads at once once PrepareForDrawingThreads has run.
std::optional<Bitmap> RasteriseSvg(std::string_view svg, int width, int height, std::string& error);

// Call on the main thread before threads of your own draw pictures. SDL works out the CPU's
// features on first use without a lock; a drawing thread doing that while the main thread opens
// the sound device could leave the mixer without sample converters for the rest of the run (every
// sound then fails to load, "Unrecognized audio format").
void PrepareForDrawingThreads();

// Writes RGBA pixels as a PNG, creating missing folders; false with `error` set on failure.
bool SavePng(const std::filesystem::path& path, const Bitmap& bitmap, std::string& error);

}  // namespace rw
