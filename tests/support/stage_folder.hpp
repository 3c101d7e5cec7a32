#pragma once

// A scratch assets folder with a few of the game's stages and a main scene that lists them,
// for the stage tools' tests.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/repo_files.hpp"
#include "support/temp_dir.hpp"

namespace rw::test {

class StageFolder {
 public:
  StageFolder() {
    std::filesystem::create_directories(dir / "stages");
    std::filesystem::copy_file(kAssets / "palette.json", dir / "palette.json");
    std::filesystem::copy_file(kAssets / "stages" / "rope_collider.json",
                               dir / "stages" / "rope_collider.json");
  }

  // Copies the game's stage `from` (with its solution unless one is given) as `name`.
  void AddStage(const std::string& name, const std::string& from,
                const std::string& solution = "") const {
    std::filesystem::copy_file(kAssets / "stages" / (from + ".json"),
                               dir / "stages" / (name + ".json"));
    if (solution.empty())
      std::filesystem::copy_file(kAssets / "stages" / (from + ".solution"),
                                 dir / "stages" / (name + ".solution"));
    else
      dir.Write("stages/" + name + ".solution", solution);
  }
  std::filesystem::path StageFile(const std::string& name) const {
    return dir / "stages" / (name + ".json");
  }
  // The game's main scene listing `stages` in order.
  std::filesystem::path MainScene(const std::vector<std::string>& stages) const {
    std::ifstream in(kAssets / "main.json");
    nlohmann::json doc = nlohmann::json::parse(in);
    nlohmann::json list = nlohmann::json::array();
    for (const std::string& s : stages) list.push_back({{"template", "stages/" + s + ".json"}});
    for (auto& component : doc["objects"][0]["components"])
      if (component["type"] == "GameManager") component["_stages"] = list;
    return dir.Write("main.json", doc.dump());
  }

  TempDir dir;
};

}  // namespace rw::test
