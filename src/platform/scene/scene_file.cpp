/*
 * Turns a JSON scene description into scene objects, either live or kept as a template tree. A
 * builder first creates each object and component as a detached template, then reads the component
 * fields in a second pass, so a reference may name an object that comes later in the file. A field
 * that names another file as a template loads it through the same loader, whose template cache,
 * chain of open files, depth and root folder are shared by the nested loads. Any LoadError
 * destroys what the build created, so objects go live only after the whole file has been read. A
 * background pass may parse the files beforehand; its result is used only when the text still
 * matches.
 */
#include "platform/scene/scene_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/json/json_document.hpp"
#include "platform/log/log.hpp"
#include "platform/scene/palette.hpp"
#include "platform/scene/scene.hpp"

namespace rw {

using Json = nlohmann::json;

namespace {

// Thrown inside the builder only; LoadText turns it into the result's one-line error.
struct LoadError {
  std::string message;
};

std::string Quote(std::string_view s) {
  return "'" + std::string(s) + "'";
}

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "the text " + v.dump();
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "the number " + v.dump();
  }
}

// What a frame can draw and a float can hold: world units, pixels, seconds, degrees.
constexpr double kNumberLimit = 1e6;

// Whole numbers below 1e15 go through long long, because a stream would print 1000000 as 1e+06.
// Everything else takes the stream's default of six significant digits.
std::string NumberText(double d) {
  if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream text;
  text << d;
  return text.str();
}

// The value must already be known to be a number, since get<double> throws on other kinds, and
// that exception is not a LoadError. A NaN fails both comparisons and so counts as outside.
bool InLimit(const Json& v) {
  const double d = v.get<double>();
  return d >= -kNumberLimit && d <= kNumberLimit;
}

// Added to a complaint about numbers when what is wrong is their size.
std::string LimitNote(const Json& v) {
  // For [2000000, 0] the note reads " within -1000000..1000000". For a value of the wrong kind, or
  // a list of the wrong length with small numbers, it stays empty and the complaint speaks of the
  // shape alone.
  bool beyond = false;
  if (v.is_array())
    for (const Json& e : v) beyond = beyond || (e.is_number() && !InLimit(e));
  if (v.is_number()) beyond = !InLimit(v);
  return beyond ? " within -" + NumberText(kNumberLimit) + ".." + NumberText(kNumberLimit) : "";
}

// A key outside this set is an error in BuildObject, so a new object property has to be added here
// as well as read there.
const std::set<std::string, std::less<>> kObjectKeys = {
    "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"};

}  // namespace

// Builds one file. Nested templates get a builder of their own, so roots, unique names, component
// limits and the palette pointer are kept per file, while the cache and the chain live in the
// loader.
class SceneFileBuilder {
 public:
  SceneFileBuilder(SceneLoader& loader, std::string fileName, std::filesystem::path baseDir,
                   const SceneFileOptions& options)
      : loader_(loader),
        scene_(loader.scene_),
        fileName_(std::move(fileName)),
        baseDir_(std::move(baseDir)),
        options_(options) {}

  SceneFileResult Build(std::string_view text);
  // The same from a parsed document, which must outlive the call.
  SceneFileResult Build(const Json& doc);

 private:
  // A component whose fields wait for the second pass. The JSON pointer leads into the document
  // being built, which is why that document must outlive Build.
  struct Pending {
    Component* component;
    const Json* json;
    std::string objectPath;
  };
  class FieldReader;

  // Composes "file: object 'path': field 'name': what", leaving out the empty parts, and throws.
  // It never returns, so callers may use a value right after the check that guards it.
  [[noreturn]] void Fail(const std::string& objectPath, const std::string& field,
                         const std::string& what) const {
    std::string msg = fileName_ + ": ";
    if (!objectPath.empty()) msg += "object " + Quote(objectPath) + ": ";
    if (!field.empty()) msg += "field " + Quote(field) + ": ";
    throw LoadError{msg + what};
  }

  void BuildObject(const Json& json, SceneObject* parent, const std::string& parentPath, int depth);
  ColorRgba PaletteColour(const std::string& objectPath, const std::string& field,
                          const std::string& name);
  static Vec3 ReadVec3(const Json& v, bool& ok, float defaultZ);
  ObjectRef ResolveObject(const Json& v, const std::string& objectPath, const std::string& field);
  ObjectRef LoadTemplate(const std::string& relative, const std::string& objectPath,
                         const std::string& field);
  // The document parsed ahead for the file at `key`, when it was parsed from `text`.
  static bool TakeParsed(SceneParseAhead::Files& files, const std::string& key,
                         std::string_view text, Json& doc);

  SceneLoader& loader_;
  Scene& scene_;
  std::string fileName_;
  std::filesystem::path baseDir_;
  SceneFileOptions options_;
  std::vector<ObjectRef> roots_;
  std::vector<Pending> pending_;
  std::set<std::string> allNames_;
  // Cache keys this build added. If the build fails later, these templates are destroyed again,
  // while templates that were already in the cache stay.
  std::vector<std::string> newTemplates_;
  std::shared_ptr<const Palette> palette_;  // read at the first colour name
  std::vector<size_t> limitCounts_;         // by the registry's limit index
};

// Reads one component's (or record's) fields from its JSON object; every key must be used.
class SceneFileBuilder::FieldReader : public FieldVisitor {
 public:
  // objectPath is held by reference, so the string must outlive the reader. Here it is the path
  // inside a Pending entry, and pending_ does not change while fields are read, because nested
  // templates use another builder.
  FieldReader(SceneFileBuilder& builder, const std::string& objectPath, std::string prefix)
      : builder_(builder), objectPath_(objectPath), prefix_(std::move(prefix)) {}

  // The component names its fields to this visitor, and each one found is marked as used. What is
  // left over afterwards is an unknown field, except "type" and "enabled", which BuildObject has
  // already handled.
  void Read(Component& component, const Json& json) {
    node_ = &json;
    component.VisitFields(*this);
    CheckAllUsed({"type", "enabled"});
  }

  // As in the other Field overloads, a key that is absent leaves the value untouched, so the
  // component's own default stands.
  void Field(std::string_view name, bool& value) override {
    if (auto* v = Take(name)) value = Expect(name, *v, v->is_boolean(), "a boolean").get<bool>();
  }
  void Field(std::string_view name, int32_t& value) override {
    if (auto* v = Take(name)) value = static_cast<int32_t>(Integer(name, *v, INT32_MIN, INT32_MAX));
  }
  void Field(std::string_view name, int64_t& value) override {
    if (auto* v = Take(name))
      value = Integer(name, *v, std::numeric_limits<int64_t>::min(),
                      std::numeric_limits<int64_t>::max());
  }
  void Field(std::string_view name, float& value) override {
    if (auto* v = Take(name)) value = static_cast<float>(Number(name, *v));
  }
  void Field(std::string_view name, double& value) override {
    if (auto* v = Take(name)) value = Number(name, *v);
  }
  // Written as a test for being inside the range, so a NaN is refused too.
  void Range(std::string_view name, double value, double min, double max) override {
    if (value >= min && value <= max) return;
    builder_.Fail(objectPath_, FullName(name),
                  "must be between " + NumberText(min) + " and " + NumberText(max) + ", got " +
                      NumberText(value));
  }
  void Field(std::string_view name, std::string& value) override {
    if (auto* v = Take(name)) value = Expect(name, *v, v->is_string(), "a text").get<std::string>();
  }
  void Field(std::string_view name, Vec2& value) override {
    if (auto* v = Take(name)) {
      bool ok = false;
      const Vec3 p = ReadVec3(*v, ok, 0);
      // ReadVec3 also takes three numbers, so the length is checked again here; [1, 2, 3] is an
      // error rather than a silently dropped z.
      if (!ok || (v->is_array() && v->size() != 2))
        Wrong(name, *v, "a list of 2 numbers" + LimitNote(*v));
      value = p.XY();
    }
  }
  void Field(std::string_view name, Vec3& value) override {
    if (auto* v = Take(name)) {
      bool ok = false;
      value = ReadVec3(*v, ok, 0);
      if (!ok) Wrong(name, *v, "a list of 2 or 3 numbers" + LimitNote(*v));
    }
  }
  void Field(std::string_view name, ColorRgba& value) override {
    if (auto* v = Take(name)) value = ReadColor(name, *v);
  }
  void Field(std::string_view name, ObjectRef& value) override {
    if (auto* v = Take(name)) value = builder_.ResolveObject(*v, objectPath_, FullName(name));
  }
  // Resolves the object first and then looks for the component on it. This works for objects
  // further down the file because all components were attached before any field is read. A null
  // reference clears the value.
  void Field(std::string_view name, ComponentRefBase& value, const ComponentType& type) override {
    auto* v = Take(name);
    if (!v) return;
    ObjectRef object = builder_.ResolveObject(*v, objectPath_, FullName(name));
    if (!object) {
      value = ComponentRefBase();
      return;
    }
    Component* found = type.find(*object);
    if (!found)
      builder_.Fail(objectPath_, FullName(name),
                    "the object " + Quote(object->Path()) + " has no " + std::string(type.name));
    value = ComponentRefBase(object, found);
  }
  // Stores the index of the matching name, so the order of names must agree with the enum's
  // values. The comparison is exact, including case; the list of allowed names is gathered on the
  // way for the error text.
  void Enum(std::string_view name, int& value, std::span<const std::string_view> names) override {
    auto* v = Take(name);
    if (!v) return;
    std::string allowed;
    for (size_t i = 0; i < names.size(); ++i) {
      if (v->is_string() && v->get<std::string>() == names[i]) {
        value = static_cast<int>(i);
        return;
      }
      allowed += (i ? ", " : "") + std::string(names[i]);
    }
    Wrong(name, *v, "one of " + allowed);
  }
  void List(std::string_view name, ListField& list) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_array()) Wrong(name, *v, "a list");
    // The list takes the file's length before any element is visited, so entries it held by
    // default do not survive beyond that length.
    list.Resize(v->size());
    const std::string base = FullName(name);
    for (size_t i = 0; i < v->size(); ++i) {
      // Each element gets its own reader whose prefix carries the index: with prefix "Mover" and
      // name "points", the third element reports itself as "Mover.points[2]".
      FieldReader element(builder_, objectPath_, base + "[" + std::to_string(i) + "]");
      element.node_ = &(*v)[i];
      element.isElement_ = true;
      list.VisitElement(i, element);
    }
  }
  // Three cases: an absent key keeps the default, null empties the field, and anything else
  // creates a value and reads it through a nameless reader, as with list elements.
  void Optional(std::string_view name, OptionalField& field) override {
    auto* v = Take(name);
    if (!v) return;
    if (v->is_null()) {
      field.Reset();
      return;
    }
    field.Emplace();
    FieldReader value(builder_, objectPath_, FullName(name));
    value.node_ = v;
    value.isElement_ = true;
    field.VisitValue(value);
  }
  // In a list of records the name is empty, so Take hands back the element itself and the inner
  // reader then looks up keys inside it. Unknown keys are checked for each record separately, with
  // no exceptions allowed.
  void Struct(std::string_view name, StructField& record) override {
    auto* v = Take(name);
    if (!v) return;
    if (!v->is_object()) Wrong(name, *v, "an object");
    FieldReader inner(builder_, objectPath_, FullName(name));
    inner.node_ = v;
    record.Visit(inner);
    inner.CheckAllUsed({});
  }

 private:
  // An empty name stands for the node itself, so the prefix alone is the full name.
  std::string FullName(std::string_view name) const {
    if (name.empty()) return prefix_;
    return prefix_.empty() ? std::string(name) : prefix_ + "." + std::string(name);
  }

  // Returns the JSON for a field, or null when the file does not give it. An empty name means the
  // node as a whole, which is how list elements and optional values are read; a reader for such an
  // element finds nothing under a real name. Found keys are recorded for CheckAllUsed.
  const Json* Take(std::string_view name) {
    if (name.empty()) return node_;
    if (isElement_ || !node_->is_object()) return nullptr;
    auto it = node_->find(name);
    if (it == node_->end()) return nullptr;
    used_.insert(std::string(name));
    return &*it;
  }

  [[noreturn]] void Wrong(std::string_view name, const Json& v, const std::string& expected) {
    builder_.Fail(objectPath_, FullName(name), "expected " + expected + ", got " + Describe(v));
  }

  const Json& Expect(std::string_view name, const Json& v, bool ok, const char* expected) {
    if (!ok) Wrong(name, v, expected);
    return v;
  }

  double Number(std::string_view name, const Json& v) {
    if (!v.is_number() || !InLimit(v)) Wrong(name, v, "a number" + LimitNote(v));
    return v.get<double>();
  }

  int64_t Integer(std::string_view name, const Json& v, int64_t lo, int64_t hi) {
    if (v.is_number_integer()) {
      // A number above the int64 maximum would turn negative in the conversion below:
      // 18446744073709551615 would read as -1 and pass the range check. It is therefore compared
      // while still unsigned.
      if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(hi))
        Wrong(name, v, "a whole number in range");
      const int64_t n = v.get<int64_t>();
      if (n < lo || n > hi) Wrong(name, v, "a whole number in range");
      return n;
    }
    if (v.is_number_float()) {
      // Range first: casting a double beyond int64 is undefined.
      const double d = v.get<double>();
      // Accepts 3.0 as 3 and refuses 3.5. The upper test is against 2^63 and strict, because the
      // int64 maximum has no exact double and would round up to 2^63, which no longer fits. The
      // narrower limit of an int32 is tested after the cast.
      if (std::trunc(d) == d && d >= static_cast<double>(lo) && d < std::ldexp(1.0, 63)) {
        const int64_t n = static_cast<int64_t>(d);
        if (n <= hi) return n;
      }
    }
    Wrong(name, v, "a whole number");
  }

  ColorRgba ReadColor(std::string_view name, const Json& v) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha keeps this 1 when the list has three numbers, so [1, 0, 0] is opaque red.
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number() || !InLimit(v[i]))
          Wrong(name, v, "[r, g, b] or [r, g, b, a] numbers in 0..1");
        c[i] = v[i].get<float>();
      }
      return {c[0], c[1], c[2], c[3]};
    }
    if (v.is_string()) {
      const std::string s = v.get<std::string>();
      if (auto c = ParseHexColour(s)) return *c;
      // A text starting with '#' that did not parse as hex is not looked up in the palette; it
      // falls through to the error that lists the accepted forms.
      if (!s.empty() && s[0] != '#') return builder_.PaletteColour(objectPath_, FullName(name), s);
    }
    // ["name", alpha]: a palette colour seen through.
    if (v.is_array() && v.size() == 2 && v[0].is_string() && v[1].is_number()) {
      ColorRgba c = builder_.PaletteColour(objectPath_, FullName(name), v[0].get<std::string>());
      c.a = v[1].get<float>();
      return c;
    }
    Wrong(name, v, "a colour: a palette name, [\"name\", a], [r, g, b, a] or \"#rrggbb\"");
  }

  // Fails on the first key that was neither taken by a visit nor listed as allowed, so a misspelt
  // field is reported instead of being ignored. It must run after the visit, which fills used_.
  void CheckAllUsed(std::initializer_list<std::string_view> allowed) {
    if (!node_->is_object()) return;
    for (auto it = node_->begin(); it != node_->end(); ++it) {
      const std::string& key = it.key();
      if (used_.count(key)) continue;
      bool ok = false;
      for (auto a : allowed) ok = ok || a == key;
      if (!ok) builder_.Fail(objectPath_, FullName(key), "unknown field");
    }
  }

  SceneFileBuilder& builder_;
  const std::string& objectPath_;
  std::string prefix_;
  const Json* node_ = nullptr;
  bool isElement_ = false;
  std::set<std::string> used_;
};

// Reports failure through ok and returns a zero vector then, so the caller has to test ok.
// defaultZ fills in for a list of two numbers.
Vec3 SceneFileBuilder::ReadVec3(const Json& v, bool& ok, float defaultZ) {
  ok = false;
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return {};
  for (auto& e : v)
    if (!e.is_number() || !InLimit(e)) return {};
  ok = true;
  return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : defaultZ};
}

// Creates one object with its components and then its children, depth first. Component fields are
// not read here, only queued. On an error it simply throws; Build cleans up, which relies on the
// root already being in roots_.
void SceneFileBuilder::BuildObject(const Json& json, SceneObject* parent,
                                   const std::string& parentPath, int depth) {
  if (!json.is_object()) Fail(parentPath, "", "expected an object, got " + Describe(json));
  // The depth starts at 1 for a root. Checking it before anything is created bounds the recursion
  // as well as the tree.
  if (depth > SceneLoader::kMaxObjectDepth)
    Fail(parentPath, "children",
         "objects nested deeper than " + std::to_string(SceneLoader::kMaxObjectDepth) + " levels");
  auto nameIt = json.find("name");
  if (nameIt == json.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
    Fail(parentPath, "name", "every object needs a non-empty text name");
  const std::string name = nameIt->get<std::string>();
  // The slash separates names in reference paths, so a name containing one could not be addressed.
  if (name.find('/') != std::string::npos) Fail(parentPath, "name", "a name cannot contain '/'");
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

  // Siblings must differ so that a path leads to one object. Roots have no parent to ask, so they
  // are compared with the roots built so far.
  if (parent ? parent->FindChild(name) != nullptr : [&] {
        for (auto& r : roots_)
          if (r->Name() == name) return true;
        return false;
      }())
    Fail(path, "name", "duplicate name among siblings");
  if (options_.uniqueNames && !allNames_.insert(name).second)
    Fail(path, "name", "duplicate name; names must be unique in this file");

  for (auto it = json.begin(); it != json.end(); ++it)
    if (!kObjectKeys.count(it.key())) Fail(path, it.key(), "unknown field");

  // Created in the template store so that no hooks run on a half-read object; Build activates the
  // finished trees.
  ObjectRef ref = scene_.CreateTemplateObject(name, parent ? parent->Handle() : ObjectRef());
  // Recorded at once, before the properties are read, so that an error further down still finds
  // the root and destroys it with its children.
  if (!parent) roots_.push_back(ref);
  SceneObject& object = *ref;

  if (auto it = json.find("tag"); it != json.end()) {
    if (!it->is_string()) Fail(path, "tag", "expected a text, got " + Describe(*it));
    object.SetTag(it->get<std::string>());
  }
  if (auto it = json.find("layer"); it != json.end()) {
    if (!it->is_string()) Fail(path, "layer", "expected a layer name, got " + Describe(*it));
    auto layer = scene_.Layers().Define(it->get<std::string>());
    if (!layer) Fail(path, "layer", "all 32 layers are taken");
    object.SetLayer(*layer);
  }
  if (auto it = json.find("active"); it != json.end()) {
    if (!it->is_boolean()) Fail(path, "active", "expected a boolean, got " + Describe(*it));
    object.SetActive(it->get<bool>());
  }
  if (auto it = json.find("position"); it != json.end()) {
    bool ok;
    object.SetLocalPosition(ReadVec3(*it, ok, 0));
    if (!ok)
      Fail(path, "position",
           "expected a list of 2 or 3 numbers" + LimitNote(*it) + ", got " + Describe(*it));
  }
  if (auto it = json.find("rotation"); it != json.end()) {
    bool ok = it->is_number() && InLimit(*it);
    Vec3 euler = ok ? Vec3(0, 0, it->get<float>()) : ReadVec3(*it, ok, 0);
    // ReadVec3 lets a list of two through, so it is refused here. A plain number such as 90
    // becomes (0, 0, 90).
    if (!ok || (it->is_array() && it->size() != 3))
      Fail(path, "rotation",
           "expected degrees about z or [x, y, z]" + LimitNote(*it) + ", got " + Describe(*it));
    object.SetLocalEulerAngles(euler);
  }
  if (auto it = json.find("scale"); it != json.end()) {
    bool ok = it->is_number() && InLimit(*it);
    // A single number scales all three axes. With two numbers z defaults to 1, not 0, so [2, 3]
    // gives (2, 3, 1) and the depth is not flattened.
    Vec3 s = ok ? Vec3(it->get<float>(), it->get<float>(), it->get<float>()) : ReadVec3(*it, ok, 1);
    if (!ok)
      Fail(path, "scale",
           "expected a number or a list of 2 or 3 numbers" + LimitNote(*it) + ", got " +
               Describe(*it));
    object.SetLocalScale(s);
  }
  if (auto it = json.find("components"); it != json.end()) {
    if (!it->is_array()) Fail(path, "components", "expected a list, got " + Describe(*it));
    for (const Json& c : *it) {
      if (!c.is_object()) Fail(path, "components", "expected an object, got " + Describe(c));
      auto type = c.find("type");
      if (type == c.end() || !type->is_string())
        Fail(path, "components", "a component needs a \"type\"");
      const std::string typeName = type->get<std::string>();
      auto component = loader_.registry_.Create(typeName);
      if (!component) Fail(path, typeName, "unknown component type");
      // A negative index means the type has no limit. Types that share an index share one count,
      // and the count covers this file only, since a template has its own builder. With a max of
      // 2, the third such component fails.
      if (const int limit = loader_.registry_.LimitOf(typeName); limit >= 0) {
        if (limitCounts_.size() <= static_cast<size_t>(limit))
          limitCounts_.resize(static_cast<size_t>(limit) + 1);
        const ComponentRegistry::FileLimit& bound =
            loader_.registry_.Limits()[static_cast<size_t>(limit)];
        if (++limitCounts_[static_cast<size_t>(limit)] > bound.max)
          Fail(path, typeName,
               "more than " + std::to_string(bound.max) + " " + bound.what + " in one file");
      }
      // Checked before the new component is attached, so it does not find itself.
      if (loader_.registry_.OnePerObject(typeName) &&
          std::any_of(object.Components().begin(), object.Components().end(),
                      [&](const auto& c) { return c->TypeName() == typeName; }))
        Fail(path, typeName, "a second " + typeName + " on one object");
      if (auto en = c.find("enabled"); en != c.end()) {
        if (!en->is_boolean())
          Fail(path, typeName + ".enabled", "expected a boolean, got " + Describe(*en));
        component->SetEnabled(en->get<bool>());
      }
      Component& added = object.AddComponent(std::move(component));
      // Queued rather than read, because its fields may refer to objects that do not exist yet.
      pending_.push_back({&added, &c, path});
    }
  }
  if (auto it = json.find("children"); it != json.end()) {
    if (!it->is_array()) Fail(path, "children", "expected a list, got " + Describe(*it));
    for (const Json& child : *it) BuildObject(child, &object, path, depth + 1);
  }
}

// Looks up a colour name in the palette found from the file's folder. The palette is loaded at the
// first name and kept, so a file without colour names needs none. An unknown name fails with the
// list of known ones.
ColorRgba SceneFileBuilder::PaletteColour(const std::string& objectPath, const std::string& field,
                                          const std::string& name) {
  if (!palette_) {
    const std::filesystem::path file = Palette::FindFrom(baseDir_);
    if (file.empty())
      Fail(objectPath, field,
           "the colour name " + Quote(name) + " needs a " + std::string(Palette::kFileName) +
               " in the assets folder");
    std::string error;
    palette_ = Palette::LoadShared(file, error);
    if (!palette_) Fail(objectPath, field, error);
  }
  if (const Palette::Entry* e = palette_->Find(name)) return e->colour;
  std::string known;
  for (const auto& e : palette_->Entries()) known += (known.empty() ? "" : ", ") + e.name;
  Fail(objectPath, field,
       "no palette colour named " + Quote(name) + " (the palette has " + known + ")");
}

// Takes null for no object, {"template": file} for the root of another file, a path starting with
// '/' for a live object in the scene, and any other path for an object in this file.
ObjectRef SceneFileBuilder::ResolveObject(const Json& v, const std::string& objectPath,
                                          const std::string& field) {
  if (v.is_null()) return {};
  if (v.is_object() && v.size() == 1 && v.contains("template") && v["template"].is_string())
    return LoadTemplate(v["template"].get<std::string>(), objectPath, field);
  if (!v.is_string())
    Fail(objectPath, field,
         "expected an object path, null or {\"template\": file}, got " + Describe(v));
  const std::string path = v.get<std::string>();
  SceneObject* found = nullptr;
  if (!path.empty() && path[0] == '/') {
    // Searches the live roots, so this file's own objects are not found this way: they are still
    // templates while fields are read.
    found = scene_.Find(std::string_view(path).substr(1));
  } else {
    // The part before the first slash names a root of this file and the rest is followed below it:
    // "Ship/Hull/Door" looks for "Hull/Door" under the root "Ship". Without a slash the root
    // itself is meant.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (auto& root : roots_) {
      if (root->Name() != head) continue;
      found = slash == std::string::npos ? root.Get() : root->FindPath(path.substr(slash + 1));
    }
  }
  if (!found) Fail(objectPath, field, "the reference " + Quote(path) + " leads nowhere");
  return found->Handle();
}

// Returns the root of a template file, loading it at most once while its handle is alive. The
// cache and the cycle check both use the canonical path, so different spellings of one file count
// as the same.
ObjectRef SceneFileBuilder::LoadTemplate(const std::string& relative, const std::string& objectPath,
                                         const std::string& field) {
  std::error_code ec;
  const std::filesystem::path full =
      std::filesystem::weakly_canonical(std::filesystem::absolute(baseDir_ / relative, ec), ec);
  const std::string key = full.string();
  // The handle is tested too: a template destroyed since then reads as empty and is loaded again.
  if (auto it = loader_.templates_.find(key); it != loader_.templates_.end() && it->second)
    return it->second;
  // Symbolic links are resolved first, so a link cannot lead out of the folder either.
  const std::filesystem::path inside = full.lexically_relative(loader_.root_);
  if (ec || inside.empty() || *inside.begin() == "..")
    Fail(objectPath, field,
         "template " + Quote(relative) + " lies outside the folder " + loader_.root_.string());
  auto& chain = loader_.chain_;
  // The chain holds the files being loaded right now. If a names b and b names a, the error shows
  // "a -> b -> a". Without this check the two would load each other until the depth limit.
  if (std::find(chain.begin(), chain.end(), key) != chain.end()) {
    std::string cycle;
    for (auto it = std::find(chain.begin(), chain.end(), key); it != chain.end(); ++it)
      cycle += std::filesystem::path(*it).lexically_relative(loader_.root_).string() + " -> ";
    Fail(objectPath, field, "template cycle: " + cycle + inside.string());
  }
  // The chain includes the outermost file when that came through LoadFile. With a limit of 2, a
  // may load b and b may load c, but c, with three files in the chain, may load nothing new.
  if (static_cast<int>(chain.size()) > SceneLoader::kMaxTemplateDepth)
    Fail(objectPath, field,
         "templates nested deeper than " + std::to_string(SceneLoader::kMaxTemplateDepth) +
             " files");
  SceneFileOptions options;
  // Kept as a template, so the tree stays detached and its hooks do not run until it is copied or
  // activated.
  options.asTemplate = true;
  options.uniqueNames = true;
  SceneFileResult result = loader_.LoadFile(baseDir_ / relative, options);
  if (!result.Ok())
    Fail(objectPath, field, "template " + Quote(relative) + " did not load (" + result.error + ")");
  if (result.roots.size() != 1)
    Fail(objectPath, field, "template " + Quote(relative) + " must hold exactly one root object");
  loader_.templates_[key] = result.Root();
  newTemplates_.push_back(key);
  return result.Root();
}

SceneFileResult SceneFileBuilder::Build(std::string_view text) {
  Json doc;
  std::string syntax;
  // The last entry of the chain is the file this text was read from. Text loaded directly has no
  // entry there and is always parsed here. Asking for the parsed documents waits for the
  // background pass to end.
  const bool parsedAhead = loader_.ahead_ && !loader_.chain_.empty() &&
                           TakeParsed(loader_.ahead_->Wait(), loader_.chain_.back(), text, doc);
  if (!parsedAhead && !ParseJson(text, doc, syntax, {.comments = true})) {
    SceneFileResult result;
    result.error = fileName_ + ": " + syntax;
    return result;
  }
  return Build(doc);
}

// Accepts either an object with an "objects" list or a single scene object as the whole document.
// Runs both passes, then activates the roots unless they are to stay templates.
SceneFileResult SceneFileBuilder::Build(const Json& doc) {
  SceneFileResult result;
  try {
    if (!doc.is_object()) Fail("", "", "expected an object at the top of the file");
    if (auto objects = doc.find("objects"); objects != doc.end()) {
      for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects" && it.key() != "uniqueNames") Fail("", it.key(), "unknown field");
      if (auto u = doc.find("uniqueNames"); u != doc.end()) {
        if (!u->is_boolean()) Fail("", "uniqueNames", "expected a boolean, got " + Describe(*u));
        // The file can switch unique names on but not off: the caller's request, such as the one
        // for templates, stands even if the file says false.
        options_.uniqueNames = options_.uniqueNames || u->get<bool>();
      }
      if (!objects->is_array()) Fail("", "objects", "expected a list, got " + Describe(*objects));
      for (const Json& o : *objects) BuildObject(o, nullptr, "", 1);
    } else {
      BuildObject(doc, nullptr, "", 1);
    }
    // The second pass. By now every object and component of the file exists, so references in
    // either direction can be resolved.
    for (Pending& p : pending_) {
      FieldReader reader(*this, p.objectPath, std::string(p.component->TypeName()));
      reader.Read(*p.component, *p.json);
    }
  } catch (const LoadError& e) {
    // Destroying a root takes its children with it, so the roots are enough to undo the objects.
    for (ObjectRef& root : roots_) scene_.Destroy(root);
    for (const std::string& key : newTemplates_) {
      // The cache entry must go together with the template, and only after its handle has been
      // used here.
      scene_.Destroy(loader_.templates_[key]);
      loader_.templates_.erase(key);
    }
    result.error = e.message;
    return result;
  }
  // The last step, so no created hook runs for a file that turns out to be faulty.
  if (!options_.asTemplate)
    for (ObjectRef& root : roots_) scene_.Activate(root, options_.parent);
  result.roots = roots_;
  return result;
}

SceneFileResult SceneLoader::LoadText(std::string_view text, const std::string& fileName,
                                      const SceneFileOptions& options,
                                      const std::filesystem::path& baseDir) {
  return Load(text, nullptr, fileName, options, baseDir);
}

SceneFileResult SceneLoader::LoadDocument(const Json& doc, const std::string& fileName,
                                          const SceneFileOptions& options,
                                          const std::filesystem::path& baseDir) {
  return Load({}, &doc, fileName, options, baseDir);
}

SceneFileResult SceneLoader::Load(std::string_view text, const Json* doc,
                                  const std::string& fileName, const SceneFileOptions& options,
                                  const std::filesystem::path& baseDir) {
  // Only the outermost call sets the folder that templates must stay in. When LoadFile calls in,
  // the depth is already 1 and the folder it chose is kept.
  if (depth_ == 0) {
    std::error_code ec;
    root_ =
        std::filesystem::weakly_canonical(baseDir.empty() ? std::filesystem::current_path(ec)
                                                          : std::filesystem::absolute(baseDir, ec),
                                          ec);
  }
  SceneFileBuilder builder(*this, fileName, baseDir, options);
  ++depth_;
  SceneFileResult result = doc ? builder.Build(*doc) : builder.Build(text);
  --depth_;
  // Only the outermost load logs. A nested error is carried inside the outer message, so logging
  // it here as well would report it twice.
  if (!result.Ok() && depth_ == 0) log::Error("scene file " + result.error);
  return result;
}

struct SceneParseAhead::Files {
  struct Parsed {
    // The exact text the document was parsed from, kept so that TakeParsed can tell whether the
    // file has changed since.
    std::string text;
    Json doc;
  };
  std::map<std::string, Parsed> byPath;  // canonical path
#ifndef __EMSCRIPTEN__
  std::future<void> done;
#endif
};

#ifndef __EMSCRIPTEN__
namespace {

// Gathers each {"template": file} found anywhere in the document, in the same shape that
// ResolveObject accepts, without knowing which fields are references. Names are relative to the
// folder of the file that holds them.
void CollectTemplates(const Json& node, const std::filesystem::path& dir,
                      std::vector<std::filesystem::path>& out) {
  if (node.is_object()) {
    if (node.size() == 1 && node.contains("template") && node["template"].is_string())
      out.push_back(dir / node["template"].get<std::string>());
    for (const auto& [key, child] : node.items()) CollectTemplates(child, dir, out);
  } else if (node.is_array()) {
    for (const Json& child : node) CollectTemplates(child, dir, out);
  }
}

// What LoadFile would read, parsed; files it would refuse are left to it.
void ParseTree(const std::filesystem::path& first, SceneParseAhead::Files& files) {
  std::vector<std::filesystem::path> todo{first};
  // Works from a list instead of recursing. Files already parsed are skipped, which also ends
  // template cycles, and the cap of 1024 bounds the memory; files beyond it are parsed when they
  // are loaded.
  while (!todo.empty() && files.byPath.size() < 1024) {
    const std::filesystem::path path = todo.back();
    todo.pop_back();
    std::error_code ec;
    const std::string key =
        std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).string();
    if (ec || files.byPath.count(key) || !std::filesystem::is_regular_file(path, ec)) continue;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > SceneLoader::kMaxFileBytes) continue;
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    // Reads exactly the size seen above. If the file grows meanwhile, its text will differ from
    // what LoadFile reads and the document is not used.
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) continue;
    SceneParseAhead::Files::Parsed parsed{std::move(text), {}};
    std::string syntax;
    if (!ParseJson(parsed.text, parsed.doc, syntax, {.comments = true})) continue;
    CollectTemplates(parsed.doc, path.parent_path(), todo);
    files.byPath.emplace(key, std::move(parsed));
  }
}

}  // namespace
#endif

// Starts parsing the file and the templates it names on another thread. Under Emscripten no thread
// is started and the table stays empty, so each file is parsed when it is loaded.
SceneParseAhead::SceneParseAhead(std::filesystem::path file) : files_(std::make_unique<Files>()) {
#ifndef __EMSCRIPTEN__
  // The task gets a plain pointer to Files, which therefore has to stay alive until the task has
  // ended; the destructor waits for that. The task touches no scene or loader.
  files_->done = std::async(std::launch::async, [file = std::move(file), files = files_.get()] {
    ParseTree(file, *files);
  });
#else
  (void)file;
#endif
}

SceneParseAhead::~SceneParseAhead() {
  Wait();
}

// Returns the table once the task has finished, so it can be read and changed without a lock.
// get() leaves the future invalid, so later calls return at once.
SceneParseAhead::Files& SceneParseAhead::Wait() {
#ifndef __EMSCRIPTEN__
  if (files_->done.valid()) files_->done.get();
#endif
  return *files_;
}

// Hands out a document at most once: it is moved to the caller and its entry erased, so a second
// load of the same file parses again. An entry whose text differs is left in place and the answer
// is false.
bool SceneFileBuilder::TakeParsed(SceneParseAhead::Files& files, const std::string& key,
                                  std::string_view text, Json& doc) {
  auto it = files.byPath.find(key);
  if (it == files.byPath.end() || it->second.text != text) return false;
  doc = std::move(it->second.doc);
  files.byPath.erase(it);
  return true;
}

// Checks and reads the file, then loads its text with the file's folder as the base for relative
// names. The early refusals come before the chain and the depth are changed, so there is nothing
// to undo on those paths.
SceneFileResult SceneLoader::LoadFile(const std::filesystem::path& path,
                                      const SceneFileOptions& options) {
  SceneFileResult result;
  auto refuse = [&](const std::string& what) {
    result.error = path.string() + ": " + what;
    if (depth_ == 0) log::Error("scene file " + result.error);
    return result;
  };
  std::error_code ec;
  // Not a device or a pipe: those can be read without end.
  if (!std::filesystem::exists(path, ec)) return refuse("cannot be read");
  if (!std::filesystem::is_regular_file(path, ec)) return refuse("is not a regular file");
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return refuse("cannot be read as a file");
  if (size > kMaxFileBytes)
    return refuse("is " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(kMaxFileBytes >> 20) + " MB a scene file may hold");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse("cannot be read");
  // Read no more than the limit even if the file grows meanwhile.
  std::string text;
  char chunk[1 << 16];
  // The last read usually comes up short and sets the fail state, so gcount decides whether there
  // is still data. A file of 70000 bytes arrives as 65536 and then 4464.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxFileBytes) return refuse("grew beyond the size a scene file may hold");
  }

  const std::string key =
      std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec).string();
  // Pushed before the load, because the builder takes its own key from the end of the chain and
  // finds cycles in it. The pop below must match.
  chain_.push_back(key);
  if (depth_ == 0) {
    // The outermost file's folder bounds every template it names.
    root_ = std::filesystem::path(key).parent_path();
  }
  // Raised around LoadText so that the inner Load neither replaces root_ nor logs the error, which
  // is done once below.
  ++depth_;
  result = LoadText(text, path.string(), options, path.parent_path());
  --depth_;
  chain_.pop_back();
  if (!result.Ok() && depth_ == 0) log::Error("scene file " + result.error);
  return result;
}

}  // namespace rw
