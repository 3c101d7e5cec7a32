#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.hpp"
#include "platform/scene/registry.hpp"

namespace rw {

class Scene;

// Scene files read and parsed on a thread of their own: a file and every template file it
// names, down the chain, so that the parsing runs while the caller does other work (a window
// opening). A loader given it (SceneLoader::UseParsedAhead) takes a file's document from it
// only when the file still reads exactly the same; everything else (limits, errors, building
// the objects) stays the loader's. Without threads (the browser build) nothing is parsed.
class SceneParseAhead {
 public:
  explicit SceneParseAhead(std::filesystem::path file);
  ~SceneParseAhead();  // waits for the thread
  SceneParseAhead(const SceneParseAhead&) = delete;
  SceneParseAhead& operator=(const SceneParseAhead&) = delete;

  struct Files;
  // The parsed files by canonical path, once the thread is done (waits for it).
  Files& Wait();

 private:
  std::unique_ptr<Files> files_;
};

struct SceneFileOptions {
  // Keep the loaded tree in the template store instead of making it live.
  bool asTemplate = false;
  // Every name in the file must be unique, not only among siblings (stage templates).
  bool uniqueNames = false;
  // Live parent of the loaded roots (ignored for templates).
  ObjectRef parent;
};

struct SceneFileResult {
  std::vector<ObjectRef> roots;
  std::string error;  // empty on success: one line naming the file, object path and field
  bool Ok() const { return error.empty(); }
  ObjectRef Root() const { return roots.empty() ? ObjectRef() : roots.front(); }
};

// Loads scene files: JSON trees of objects with their components and fields. A file either
// is one object or holds {"objects": [...]}; "uniqueNames": true at the top asks for names
// unique in the whole file. An object reference field holds a path ("Root/child") from the
// file's top-level objects, a path from the live scene's roots after a leading '/', null, or
// {"template": "relative/file.json"}, which loads that file once as a stored stage template.
// A file that fails to load leaves nothing behind.
//
// Limits, each refused with the usual one-line error: a file above kMaxFileBytes or not a
// regular file; JSON nested deeper than 256 levels or objects deeper than kMaxObjectDepth;
// a key twice in one JSON object; a template outside the folder of the outermost file loaded
// (the main scene's or the stage file's), a template chain that comes back to a file on it,
// or one longer than kMaxTemplateDepth; numbers beyond +-1e6 in non-integer fields and
// transforms; fields outside the range their component states; more components of a kind
// than the registry's LimitPerFile allows in one file.
class SceneLoader {
 public:
  static constexpr uintmax_t kMaxFileBytes = 8u << 20;
  static constexpr int kMaxObjectDepth = 64;
  static constexpr int kMaxTemplateDepth = 16;

  SceneLoader(Scene& scene, const ComponentRegistry& registry)
      : scene_(scene), registry_(registry) {}

  SceneFileResult LoadFile(const std::filesystem::path& path, const SceneFileOptions& options = {});
  SceneFileResult LoadText(std::string_view text, const std::string& fileName,
                           const SceneFileOptions& options = {},
                           const std::filesystem::path& baseDir = {});
  // As LoadText, from a document parsed already (one read shared by many loads); `fileName`
  // names it in errors.
  SceneFileResult LoadDocument(const nlohmann::json& doc, const std::string& fileName,
                               const SceneFileOptions& options = {},
                               const std::filesystem::path& baseDir = {});
  // Files parsed ahead to take documents from; it must outlive the loads.
  void UseParsedAhead(SceneParseAhead* ahead) { ahead_ = ahead; }

 private:
  friend class SceneFileBuilder;
  // Builds from `doc` when given, else parses `text`.
  SceneFileResult Load(std::string_view text, const nlohmann::json* doc,
                       const std::string& fileName, const SceneFileOptions& options,
                       const std::filesystem::path& baseDir);
  SceneParseAhead* ahead_ = nullptr;
  Scene& scene_;
  const ComponentRegistry& registry_;
  std::map<std::string, ObjectRef> templates_;  // by canonical path
  int depth_ = 0;                   // nested template loads report through the outermost file only
  std::filesystem::path root_;      // templates must lie inside it
  std::vector<std::string> chain_;  // canonical paths of the files being loaded, outermost first
};

}  // namespace rw
