/*
 * Turns a JSON document into a tree of plain nodes once, then builds live scene objects from that
 * tree on each call to Instantiate. The reader notes members it cannot use as pairs of path and
 * message; an instantiation passes them to Template::Fault, which drops repeats. The state of one
 * run lives in its own object, which is also the context that field setters use to look up
 * objects, components and assets. A run builds under an inactive root, sets fields once the
 * components exist, and activates last. The asset resolver is one function shared by the
 * templates.
 */
#include "engine/Template.h"

#include <exception>
#include <utility>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/FieldTable.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

using nlohmann::json;

namespace {

// A function-local static is constructed on first use, so a resolver may be installed even during
// static initialization elsewhere.
Template::AssetResolver& resolver() {
    static Template::AssetResolver r;
    return r;
}

// `out` needs room for maxCount floats. Entries beyond the array's length keep what the caller put
// there: [2, 3] read as a scale leaves the preset z of 1, and as a position the preset z of 0.
bool ReadNumbers(const json& value, std::size_t minCount, std::size_t maxCount, float* out) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
    // Checked in full before the first write, so a refused array leaves `out` untouched.
    for (const json& v : value)
        if (!v.is_number()) return false;
    for (std::size_t i = 0; i < value.size(); ++i) out[i] = value[i].get<float>();
    return true;
}

// The root's path is empty, so its child "a" gets "a" rather than "/a", and that child's child "b"
// gets "a/b".
std::string ChildPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Reads the document into nodes; what does not fit is noted in `faults` and left out.
class TreeReader {
public:
    explicit TreeReader(std::vector<std::pair<std::string, std::string>>& faults) : mFaults(faults) {}

    // The caller sets node.path first, because faults are recorded under it and the children's
    // paths extend it. A refused member keeps the node's default value and reading goes on with
    // the next one.
    void Node(const json& in, TemplateNode& node, int depth = 0) {
        for (const auto& [key, value] : in.items()) {
            if (key == "name") {
                if (value.is_string())
                    node.name = value.get<std::string>();
                else
                    Fault(node, "\"name\" must be a string");
            } else if (key == "active") {
                if (value.is_boolean())
                    node.active = value.get<bool>();
                else
                    Fault(node, "\"active\" must be true or false");
            } else if (key == "layer") {
                // The range is tested on the 64-bit value, before the conversion to int could cut
                // a large number down into 0 to 31. A number written as 3.0 is not an integer to
                // the JSON library and is refused.
                if (value.is_number_integer() && value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= 31)
                    node.layer = value.get<int>();
                else
                    Fault(node, "\"layer\" must be an integer from 0 to 31");
            } else if (key == "tag") {
                if (value.is_string())
                    node.tag = value.get<std::string>();
                else
                    Fault(node, "\"tag\" must be a string");
            } else if (key == "position") {
                float v[3] = {};
                if (ReadNumbers(value, 2, 3, v))
                    node.position = {v[0], v[1], v[2]};
                else
                    Fault(node, "\"position\" must be [x, y] or [x, y, z]");
            } else if (key == "rotation") {
                // The form is chosen by shape: one number turns about z, three are Euler angles,
                // four are the quaternion's components as they stand.
                float v[4] = {};
                if (value.is_number())
                    node.rotation = Quaternion::AngleZ(value.get<float>());
                else if (ReadNumbers(value, 3, 3, v))
                    node.rotation = Quaternion::Euler(v[0], v[1], v[2]);
                else if (ReadNumbers(value, 4, 4, v))
                    node.rotation = Quaternion(v[0], v[1], v[2], v[3]);
                else
                    Fault(node, "\"rotation\" must be degrees about z, [x, y, z] Euler degrees or [x, y, z, w]");
            } else if (key == "scale") {
                float v[3] = {1, 1, 1};
                if (value.is_number())
                    node.scale = {value.get<float>(), value.get<float>(), value.get<float>()};
                else if (ReadNumbers(value, 2, 3, v))
                    node.scale = {v[0], v[1], v[2]};
                else
                    Fault(node, "\"scale\" must be a number, [x, y] or [x, y, z]");
            } else if (key == "components" || key == "children") {
                // Read below, once the name (and so the path) is known.
            } else {
                Fault(node, "unknown member \"" + key + "\"");
            }
        }
        if (auto it = in.find("components"); it != in.end()) {
            if (!it->is_array()) {
                Fault(node, "\"components\" must be an array");
            } else {
                for (const json& c : *it) ReadComponent(c, node);
            }
        }
        if (auto it = in.find("children"); it != in.end()) {
            if (!it->is_array()) {
                Fault(node, "\"children\" must be an array");
            } else {
                for (const json& c : *it) {
                    // The root has depth 0, so nodes exist at depths 0 to 99. A node at depth 99
                    // that has children records one fault, and the break keeps it from being
                    // repeated for each of them.
                    if (depth + 1 >= kMaxDepth) {
                        Fault(node, "children nested too deep; left out");
                        break;
                    }
                    if (!c.is_object()) {
                        Fault(node, "a child must be an object; left out");
                        continue;
                    }
                    TemplateNode child;
                    // The name is looked up ahead of the recursive call so that the child's own
                    // faults already carry its path. A missing or non-string name adds an empty
                    // last part; the call itself reports the non-string one.
                    if (auto name = c.find("name"); name != c.end() && name->is_string())
                        child.path = ChildPath(node.path, name->get<std::string>());
                    else
                        child.path = ChildPath(node.path, "");
                    Node(c, child, depth + 1);
                    node.children.push_back(std::move(child));
                }
            }
        }
    }

private:
    // Deeper trees are cut off, so that reading and destroying them stays within the stack.
    static constexpr int kMaxDepth = 100;

    void ReadComponent(const json& in, TemplateNode& node) {
        // The type is settled first since the messages below begin with it, and the const
        // operator[] may be used only for a key that is present. Whether the type is registered is
        // not asked here but in Build, on instantiation.
        if (!in.is_object() || !in.contains("type") || !in["type"].is_string()) {
            Fault(node, "a component must be an object with a \"type\" name; left out");
            return;
        }
        TemplateComponent c;
        c.type = in["type"].get<std::string>();
        for (const auto& [key, value] : in.items()) {
            if (key == "type") continue;
            if (key == "enabled") {
                if (value.is_boolean())
                    c.enabled = value.get<bool>();
                else
                    Fault(node, c.type + ": \"enabled\" must be true or false");
            } else if (key == "fields") {
                if (value.is_object())
                    c.fields = value;
                else
                    Fault(node, c.type + ": \"fields\" must be an object");
            } else {
                Fault(node, c.type + ": unknown member \"" + key + "\"");
            }
        }
        node.components.push_back(std::move(c));
    }

    void Fault(const TemplateNode& node, std::string message) { mFaults.emplace_back(node.path, std::move(message)); }

    std::vector<std::pair<std::string, std::string>>& mFaults;
};

}  // namespace

// One instantiation in progress; the context the field readers see.
class TemplateInstantiation final : public FieldContext {
public:
    explicit TemplateInstantiation(const Template& source) : mTemplate(source) {}

    SceneObject* Run(const TemplateNode& tree, SceneObject* parent) {
        // Repeated on each run; Template::Fault lets a message through only the first time.
        for (const auto& [path, message] : mTemplate.mReadFaults) mTemplate.Fault(path, message);
        if (!Scene::Current()) {
            mTemplate.Fault("", "cannot instantiate: no scene is running");
            return nullptr;
        }
        const std::string rootName = tree.name.empty() ? mTemplate.name() : tree.name;
        mRoot = SceneObject::Create(rootName, parent);
        // mRoot is a plain pointer and does not change when the object goes away. The Ref does
        // notice, and the code after a possible destruction asks it instead.
        Ref<SceneObject> root(mRoot);
        try {
            // 1. The tree, held inactive so that nothing wakes before it is complete.
            mRoot->SetActive(false);
            Build(tree, *mRoot);
            // 2. Fields and references.
            for (const Made& made : mMade) SetFields(made);
            // 3. Active flags and the lifecycle calls.
            mRoot->SetActive(tree.active);
        } catch (const std::exception& e) {
            mTemplate.Fault("", std::string("instantiation failed: ") + e.what());
            // Removes the partly built copy, so a failed run leaves no tree in the scene. The Ref
            // is asked first because the root may already be gone.
            if (SceneObject* r = root.Get()) Object::DestroyImmediate(r);
            return nullptr;
        }
        // Awake and OnEnable run inside the activation above and may destroy the copy; the caller
        // then gets nullptr instead of a dangling pointer.
        if (!root) mTemplate.Fault("", "the copy was destroyed while it was being created");
        return root.Get();
    }

    const std::string& templateName() const override { return mTemplate.name(); }

    std::string location() const override {
        if (!mCurrent) return mPath;
        return mPath + ":" + mCurrent->data->type + "." + mField;
    }

    // Walks down from this copy's root, one name at a time, so a reference cannot reach another
    // copy. "a/b" takes child "a", then its child "b"; an empty path gives the root, and empty
    // parts are skipped, so "/a//b" finds the same object. Among children of equal name the first
    // wins; a name without a match ends the walk with nullptr.
    SceneObject* FindObject(std::string_view path) const override {
        SceneObject* current = mRoot;
        while (current && !path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (part.empty()) continue;
            SceneObject* next = nullptr;
            for (int i = 0; i < current->childCount() && !next; ++i)
                if (current->GetChild(i)->name() == part) next = current->GetChild(i);
            current = next;
        }
        return current;
    }

    // Searches the components made in this run, by exact type name, so the name of a base class
    // does not match. With several of one type on an object, the first in template order is
    // returned.
    Component* FindComponent(const SceneObject* object, std::string_view typeName) const override {
        for (const Made& made : mMade)
            if (made.owner == object && made.data->type == typeName) return made.component.Get();
        return nullptr;
    }

    Asset* FindAsset(std::string_view name) const override {
        const Template::AssetResolver& r = resolver();
        // Calling an empty std::function would throw, so a missing resolver counts as an asset not
        // found.
        return r ? r(name) : nullptr;
    }

    void Error(std::string_view message) const override {
        std::string text;
        if (mCurrent) text = mCurrent->data->type + "." + mField + ": ";
        text += message;
        mTemplate.Fault(mPath, text);
    }

private:
    // The data and path pointers lead into the template's own tree, which must stay unchanged and
    // alive during the run. The component is held by Ref since field setters may destroy it.
    struct Made {
        const TemplateComponent* data;
        const SceneObject* owner;
        Ref<Component> component;
        const std::string* path;
    };

    // Goes parent first, then depth first through the children, and mMade records the components
    // in that order, which is the order SetFields follows. No field is set here, because a
    // reference may point to an object further down the tree that has not been made yet.
    void Build(const TemplateNode& node, SceneObject& object) {
        object.SetLayer(node.layer);
        object.SetTag(node.tag);
        object.transform().SetLocalPosition(node.position);
        object.transform().SetLocalRotation(node.rotation);
        object.transform().SetLocalScale(node.scale);
        for (const TemplateComponent& data : node.components) {
            // Asked before AddComponent so that an unknown type is logged with its path and the
            // rest of the object is still built.
            if (!ComponentRegistry::IsRegistered(data.type)) {
                mTemplate.Fault(node.path, "unknown component type '" + data.type + "'; left out");
                continue;
            }
            Component* c = object.AddComponent(data.type);
            if (!c) continue;
            c->SetEnabled(data.enabled);
            mMade.push_back({&data, &object, Ref<Component>(c), &node.path});
        }
        for (const TemplateNode& childNode : node.children) {
            SceneObject* child = SceneObject::Create(childNode.name, &object);
            // A child's own flag can be set at once, since the inactive root keeps the whole tree
            // inactive in the hierarchy. The root's flag has to wait for the end of Run.
            child->SetActive(childNode.active);
            Build(childNode, *child);
        }
    }

    // mCurrent points into mMade, so that vector must not grow while fields are being set; Build
    // has finished adding to it by then.
    void SetFields(const Made& made) {
        Component* component = made.component.Get();
        if (!component || made.data->fields.empty()) return;
        mPath = *made.path;
        const FieldTable* table = FieldTable::For(made.data->type);
        // nlohmann::json keeps object keys sorted, so fields are set in key order, not in the
        // order they are written in the document.
        for (const auto& [name, value] : made.data->fields.items()) {
            mCurrent = &made;
            mField = name;
            const FieldTable::Setter* setter = table ? table->Find(name) : nullptr;
            if (!setter) {
                Error("no such field; left out");
                continue;
            }
            // An exception costs just this field: it is logged with its location and the next one
            // is tried. Without the inner catch it would reach Run and bring down the whole copy.
            try {
                (*setter)(*component, value, *this);
            } catch (const std::exception& e) {
                Error(std::string("bad value: ") + e.what());
            }
            // A setter can lead to the component's destruction, after which `component` must not
            // be used for the next field.
            if (!made.component) break;
        }
        mCurrent = nullptr;
        mField.clear();
    }

    const Template& mTemplate;
    SceneObject* mRoot = nullptr;
    std::vector<Made> mMade;
    std::string mPath;
    const Made* mCurrent = nullptr;
    std::string mField;
};

// mRoot is parsed from mText, which works because mText is declared, and so initialized, first.
// The reader runs in the body, when mReadFaults, declared later still, exists.
Template::Template(std::string text, std::string name)
    : Asset(std::move(name)), mText(std::move(text)), mRoot(JsonReader::Parse(mText)) {
    mValid = mRoot.is_object();
    if (mValid) TreeReader(mReadFaults).Node(mRoot, mTree);
}

Template* Template::Load(std::string text, std::string name) {
    try {
        // The name is copied rather than moved because the error message below still needs it.
        return Assets::Create<Template>(std::move(text), name);
    } catch (const json::exception& e) {
        Log::Error("Template '" + name + "': not JSON: " + e.what());
        return nullptr;
    }
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    if (!mValid) {
        Fault("", "not a template: the document must be a JSON object");
        return nullptr;
    }
    // A fresh object for each call keeps runs apart, even when an Awake instantiates the same
    // template again.
    return TemplateInstantiation(*this).Run(mTree, parent);
}

void Template::Fault(std::string_view path, std::string_view message) const {
    std::string text = "Template '" + name() + "' at '" + std::string(path) + "': " + std::string(message);
    // The whole text is the key, so the same message at another path counts as a new fault.
    if (mLoggedFaults.contains(text)) return;
    mLoggedFaults.insert(text);
    Log::Error(text);
}

void Template::SetAssetResolver(AssetResolver r) { resolver() = std::move(r); }

const Template::AssetResolver& Template::assetResolver() { return resolver(); }

}  // namespace engine
