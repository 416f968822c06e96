// An object template (".tpl", ".prefab"): an object tree described in JSON (the format is
// in docs/assets-format.md, "Templates"), read once when the asset is made, and
// instantiated as deep copies of scene objects with their components.
//
// Instantiation, in this order:
//   1. the whole tree is made under the parent (or as a root), held inactive: objects
//      with their names, layers, tags and transforms, and the components by registered
//      type name, with their enabled flags;
//   2. the component fields are set, in tree order (an object's components in the
//      template's order, then its children depth first); references resolve into this
//      copy, assets through the resolver;
//   3. the active flags are applied and the tree is activated: every component of an
//      object active in the hierarchy gets Awake, then OnEnable when enabled, one
//      component after the other in the same tree order. Components of inactive objects
//      (or under an inactive parent) get them when they are first activated.
// All of this happens inside Instantiate, so a spawner's next step already sees awake
// components.
//
// Faults inside a template do not stop it: an unknown component type, a missing
// reference, an unknown field or a value of the wrong kind is logged as an error
// "Template '<name>' at '<path>': ..." (path "" = the root) and left out; the rest of the
// tree is built. Each distinct fault is logged once per template asset, at the first
// instantiation that meets it (a pool making hundreds of copies logs it once). A document
// whose top is not a JSON object cannot be instantiated: that logs an error and
// Instantiate gives nullptr.
//
// Main thread only.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

class SceneObject;

// One component of a template object.
struct TemplateComponent {
    std::string type;                          // registered type name
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();  // field name -> value
};

// One object of a template tree, as read from the document.
struct TemplateNode {
    std::string name;
    std::string path;  // inside the template: "" for the root, "a", "a/b" ...
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class Template : public Asset {
public:
    // Resolves an asset name of a template to an asset; nullptr when it has none.
    using AssetResolver = std::function<Asset*(std::string_view name)>;

    // Throws nlohmann::json::exception when `text` is not JSON. The tree is read here;
    // what cannot be used in it is logged when the template is instantiated.
    explicit Template(std::string text, std::string name = {});

    // The loader: a template asset owned by the asset registry (Assets), made from JSON
    // text; nullptr, with an error logged, when the text is not JSON.
    static Template* Load(std::string text, std::string name);

    // The document's text exactly as loaded.
    const std::string& text() const { return mText; }
    // The parsed document.
    const nlohmann::json& root() const { return mRoot; }
    // The object tree; nullptr when the document's top is not an object.
    const TemplateNode* tree() const { return mValid ? &mTree : nullptr; }

    // A new copy of the tree, under `parent` (nullptr: a root of the current scene), with
    // its local transform as in the template. nullptr, logged, when the template has no
    // tree, no scene is running, or the copy was destroyed by its own Awake calls.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;

    // The hook through which asset references of templates are resolved; the asset
    // manager installs it. Empty: asset references resolve to none (logged).
    static void SetAssetResolver(AssetResolver resolver);
    static const AssetResolver& assetResolver();

private:
    std::string mText;
    nlohmann::json mRoot;
    TemplateNode mTree;
    bool mValid = false;
    friend class TemplateInstantiation;
    // Logs "Template '<name>' at '<path>': <message>" unless this template logged it already.
    void Fault(std::string_view path, std::string_view message) const;

    // Faults found while reading the tree: (path, message), logged at instantiation.
    std::vector<std::pair<std::string, std::string>> mReadFaults;
    mutable std::set<std::string, std::less<>> mLoggedFaults;
};

}  // namespace engine
