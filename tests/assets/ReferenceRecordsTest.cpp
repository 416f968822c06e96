// The asset reference records: a template's TemplateRef binding its pieces, material and
// mesh references, and the mesh-filter rule of records below the mesh folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetIndexFixture.h"
#include "assets/MaterialRef.h"
#include "assets/MeshRef.h"
#include "assets/TemplateRef.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Texture2D.h"

namespace assettest {
namespace {

using ObjType = TemplateRef::ObjType;

// Nine numbers make three vertices, which is the vertexCount of 3 that the tests below expect.
const char* const kMesh = R"({"vertices": [0, 0, 0, 1, 0, 0, 0, 1, 0], "triangles": [0, 1, 2]})";

// A 1x1 RGBA32 texture file.
std::string Pixel() { return std::string("\x01\x00\x01\x00\x04\x01\x01\x00\x10\x20\x30\x40", 12); }

class ReferenceRecordsTest : public AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        // The material and the mesh lie below the folders that FullName puts in front, so an entry
        // reaches them as a/b and rock. The fx files serve types without a folder and are named in
        // full.
        Resource("Assets/Artists/Scene/_Material/a/b.mat", "{}");
        Resource("Assets/Artists/Scene/_Mesh/rock.mesh", kMesh);
        Resource("fx/line.txt", "line");
        Resource("fx/tex.tex", Pixel());
    }
    // An inactive holder, so that the component does not bind on Awake before it is filled.
    static TemplateRef* Holder(engine::SceneObject*& object) {
        object = engine::SceneObject::Create("holder");
        // Has to come before AddComponent, since a component added to an active object would wake
        // while its list is still empty.
        object->SetActive(false);
        return object->AddComponent<TemplateRef>();
    }
    static TemplateRef::ObjData Entry(ObjType type, std::string url, engine::Object* target = nullptr) {
        TemplateRef::ObjData data;
        data.m_Obj = target;
        data.m_FileUrl = std::move(url);
        // The type is stored as a plain byte, so an entry can also carry a number for which there
        // is no row, as the case with 7 does.
        data.m_Type = static_cast<std::uint8_t>(type);
        return data;
    }
};

TEST_F(ReferenceRecordsTest, EachTypeLoadsItsPieceByItsFullName) {
    Manager::Init();
    struct Case {
        ObjType type;
        const char* fullName;
    };
    const Case cases[] = {
        {ObjType::Material, "Assets/Artists/Scene/_Material/x"},
        {ObjType::Animation, "x"},
        {ObjType::MeshFilter, "Assets/Artists/Scene/_Mesh/x"},
        {ObjType::Animator, "x"},
        {ObjType::SkinnedMesh, "Assets/Artists/Scene/_Mesh/x"},
        {ObjType::ParticleMesh, "Assets/Artists/Scene/_Mesh/x"},
        {ObjType::LineParticle, "x"},
        {ObjType::AnimationAdd, "x"},
        {ObjType::Texture, "x"},
        {ObjType::ParticleShapeMesh, "Assets/Artists/Scene/_Mesh/x"},
        {static_cast<ObjType>(7), "x"},  // no row: named by m_FileUrl alone
    };
    // None of these pieces exists, and that is the point: the errors show under which name each
    // type asked for its asset. The entries have no target either, yet their assets are still
    // requested.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        engine::SceneObject* object = nullptr;
        TemplateRef* reference = Holder(object);
        reference->m_ObjData->push_back(Entry(c.type, "x"));
        EXPECT_EQ(reference->m_ObjData->front().FullName(), c.fullName);
        testsupport::LogCapture log;
        reference->PreLoad();
        // The first error comes from the asset's failed commit, the second from the TemplateRef,
        // which adds the name of its object.
        const std::vector<std::string> expected = {"Asset Error : Commit null " + std::string(c.fullName),
                                                   "TemplateRef holder: bad asset " + std::string(c.fullName)};
        EXPECT_EQ(log.Errors(), expected);
        // Many cases share the name x, and a record that has failed answers later loads without
        // logging. Without a fresh index the first expected error would be missing from the second
        // such case on.
        Manager::Free();  // a fresh index: the failed records go
        Manager::Init();
    }
    // The joined names are made once.
    const TemplateRef::ObjData a = Entry(ObjType::Material, "a/b"), b = Entry(ObjType::Material, "a/b");
    // Comparing addresses shows that two separate entries with the same type and url refer to one
    // stored string, not to a copy each.
    EXPECT_EQ(&a.FullName(), &b.FullName());
}

TEST_F(ReferenceRecordsTest, PreLoadBindsLoadsAndRemovesItself) {
    Manager::Init();
    engine::SceneObject* object = nullptr;
    TemplateRef* reference = Holder(object);
    auto* filter = object->AddComponent<engine::MeshFilter>();
    // All entries but the last aim at the same mesh filter, so only the first has a component that
    // fits its type. The rest cover a piece with nowhere to go, a missing asset and an entry
    // without a target.
    reference->m_ObjData->push_back(Entry(ObjType::MeshFilter, "rock", filter));
    reference->m_ObjData->push_back(Entry(ObjType::Material, "a/b", filter));  // no renderer: bound nowhere
    reference->m_ObjData->push_back(Entry(ObjType::LineParticle, "fx/line", filter));
    reference->m_ObjData->push_back(Entry(ObjType::Texture, "fx/tex", filter));
    reference->m_ObjData->push_back(Entry(ObjType::MeshFilter, "missing", filter));
    reference->m_ObjData->push_back(Entry(ObjType::MeshFilter, "rock", nullptr));  // no target

    testsupport::LogCapture log;
    reference->PreLoad();
    ASSERT_NE(filter->sharedMesh(), nullptr);
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 3);
    // The filter gets the very mesh that the manager holds, not a copy of it.
    EXPECT_EQ(filter->sharedMesh(), Manager::GetAsset("Assets/Artists/Scene/_Mesh/rock").object());
    // The pieces bound nowhere are loaded and committed all the same.
    EXPECT_TRUE(Manager::GetAsset("Assets/Artists/Scene/_Material/a/b").As<engine::Material>());
    EXPECT_TRUE(Manager::GetAsset("fx/line"));
    EXPECT_TRUE(Manager::GetAsset("fx/tex").As<engine::Texture2D>());
    // Looks at the last error because the failed commit of the same asset logs its own message
    // first.
    EXPECT_EQ(log.Errors().back(), "TemplateRef holder: bad asset Assets/Artists/Scene/_Mesh/missing");
    // Dropping the list is what turns a second PreLoad into a no-op. The component is only marked
    // for destruction at this point, so the pointer can still be used below.
    EXPECT_FALSE(reference->m_ObjData);
    EXPECT_TRUE(reference->IsDestroyPending());

    // A second PreLoad binds nothing and logs nothing.
    log.Clear();
    // Clearing the mesh makes a second binding visible; otherwise the old mesh would hide it.
    filter->SetSharedMesh(nullptr);
    reference->PreLoad();
    EXPECT_EQ(filter->sharedMesh(), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ReferenceRecordsTest, BindersOfOtherComponentsPlugIn) {
    Manager::Init();
    std::vector<std::string> bound;
    // The binder captures the local vector by reference, so it has to be removed before this test
    // returns.
    TemplateRef::SetBinder(ObjType::Animation, [&](engine::Object&, const Plumo::AssetObject&, const std::string& name) {
        bound.push_back(name);
    });
    engine::SceneObject* object = nullptr;
    TemplateRef* reference = Holder(object);
    reference->m_ObjData->push_back(Entry(ObjType::Animation, "fx/line", object));
    reference->m_ObjData->push_back(Entry(ObjType::AnimationAdd, "fx/line", object));
    reference->PreLoad();
    // Binders are registered on the class, not on one component. Left in place, this one would be
    // called by later tests with a reference to a vector that is gone.
    TemplateRef::SetBinder(ObjType::Animation, nullptr);
    // The AnimationAdd entry names the same asset, but binders are kept per type and none was set
    // for it here, so the name arrives once.
    EXPECT_EQ(bound, std::vector<std::string>{"fx/line"});
}

TEST_F(ReferenceRecordsTest, TemplateCopiesBindTheirPiecesWhenTheyAreMade) {
    // The entry points at its target by the child's name and a component type, so in each copy it
    // has to resolve to that copy's own body and not to the template's.
    Resource("tpl/rock.tpl", R"({
        "name": "rock",
        "components": [{"type": "TemplateRef", "fields": {"m_ObjData": [
            {"m_Obj": {"ref": "body", "component": "MeshFilter"}, "m_FileUrl": "rock", "m_Type": 2}
        ]}}],
        "children": [{"name": "body", "components": [{"type": "MeshFilter"}]}]
    })");
    Manager::Init();
    auto* tpl = Manager::Load<engine::Template>("tpl/rock");
    ASSERT_NE(tpl, nullptr);
    testsupport::LogCapture log;
    // The second copy matters: binding empties the list of the copy it belongs to, and if that
    // list were shared with the template the second copy would find nothing to bind.
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        // PreLoad is not called here; the pieces must be bound by the time Instantiate returns.
        engine::SceneObject* root = tpl->Instantiate();
        ASSERT_NE(root, nullptr);
        auto* filter = root->Find("body")->GetComponent<engine::MeshFilter>();
        ASSERT_NE(filter, nullptr);
        ASSERT_NE(filter->sharedMesh(), nullptr);
        EXPECT_EQ(filter->sharedMesh()->vertexCount(), 3);
        auto* reference = root->GetComponent<TemplateRef>();
        ASSERT_NE(reference, nullptr);
        EXPECT_FALSE(reference->m_ObjData);
        EXPECT_TRUE(reference->IsDestroyPending());
    }
    // The text after << is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(ReferenceRecordsTest, MaterialRefSetsTheTexturesThatLoad) {
    Resource("m/base.mat", "{}");
    Resource("t/one.tex", Pixel());
    Resource("t/three.tex", Pixel());
    // The file t/two is left out on purpose and stands in the middle, so that _Three shows that
    // the loop goes on after a texture that failed.
    Resource("refs/mat.asset", R"({"type": "MaterialRef", "m_Material": "m/base", "m_Textures": [
        {"mKey": "_One", "mValue": "t/one"}, {"mKey": "_Two", "mValue": "t/two"},
        {"mKey": "_Three", "mValue": "t/three"}]})");
    Resource("refs/nomat.asset", R"({"type": "MaterialRef", "m_Textures": []})");
    Manager::Init();
    testsupport::LogCapture log;

    auto* material = Manager::ABLoadMaterial("refs/mat");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material, Manager::ABLoadMaterial("m/base")) << "the referenced material, changed in place";
    EXPECT_EQ(material->GetTexture("_One"), Manager::ABLoadTexture("t/one"));
    EXPECT_EQ(material->GetTexture("_Two"), nullptr);
    EXPECT_EQ(material->GetTexture("_Three"), Manager::ABLoadTexture("t/three"));
    EXPECT_EQ(Find("refs/mat")->loadType(), Manager::LoadType::MaterialRef);
    const std::vector<std::string> errors = {"Asset Error : Commit null t/two",
                                             "MaterialRef texture _Two is bad : refs/mat"};
    // The full list is compared: one missing texture gives two messages, and the commit of the
    // material itself adds none.
    EXPECT_EQ(log.Errors(), errors);

    // Load again builds the same material.
    auto* reference = engine::Resources::Load<MaterialRef>("refs/mat");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(reference->Load("refs/mat"), material);

    // Without its material the reference fails its commit.
    log.Clear();
    EXPECT_EQ(Manager::ABLoadMaterial("refs/nomat"), nullptr);
    EXPECT_TRUE(Find("refs/nomat")->failed());
    // The expected text ends with a space, which belongs to the message and must stay for the
    // comparison to hold.
    EXPECT_EQ(log.Errors().front(), "bad MaterialRef.mMaterial : refs/nomat ");
}

TEST_F(ReferenceRecordsTest, AReferenceLoopFailsItsRecordsWithTheChainAndTheLoadGoesOn) {
    // Covers a loop of one record for both kinds of reference, a loop of two, and a sound
    // reference that is loaded after them.
    Resource("refs/self.asset", R"({"type": "MaterialRef", "m_Material": "refs/self"})");
    Resource("refs/m.asset", R"({"type": "MeshRef", "mMesh": "refs/m"})");
    Resource("refs/a.asset", R"({"type": "MaterialRef", "m_Material": "refs/b"})");
    Resource("refs/b.asset", R"({"type": "MaterialRef", "m_Material": "refs/a"})");
    Resource("m/base.mat", "{}");
    Resource("refs/ok.asset", R"({"type": "MaterialRef", "m_Material": "m/base"})");
    Manager::Init();
    struct Case {
        const char* name;
        const char* chain;
        std::vector<const char*> failed;
    };
    // The chain starts at the name that was asked for and ends at the first name met again:
    // loading refs/a needs refs/b, which needs refs/a while that is still loading. Both records
    // fail, although only refs/a was requested.
    for (const Case& c : {Case{"refs/self", "refs/self -> refs/self", {"refs/self"}},
                          Case{"refs/m", "refs/m -> refs/m", {"refs/m"}},
                          Case{"refs/a", "refs/a -> refs/b -> refs/a", {"refs/a", "refs/b"}}}) {
        SCOPED_TRACE(c.name);
        testsupport::LogCapture log;
        EXPECT_FALSE(Manager::Load(c.name));
        EXPECT_EQ(log.Errors().front(), "Asset error : reference loop " + std::string(c.chain));
        for (const char* name : c.failed) EXPECT_TRUE(Find(name)->failed()) << name;
        // Failed for good: a second load answers at once.
        log.Clear();
        EXPECT_FALSE(Manager::Load(c.name));
        EXPECT_TRUE(log.Errors().empty());
    }
    // A normal reference still loads after the loops, so the failed loads have left nothing behind
    // that would make it look like part of a chain.
    EXPECT_EQ(Manager::ABLoadMaterial("refs/ok"), Manager::ABLoadMaterial("m/base"));
    // Needed beside the comparison above, which would also hold if both loads gave null.
    EXPECT_NE(Manager::ABLoadMaterial("refs/ok"), nullptr);
}

TEST_F(ReferenceRecordsTest, MeshRefCommitsAsItsMesh) {
    Resource("refs/mesh.asset", R"({"type": "MeshRef", "mMesh": "Assets/Artists/Scene/_Mesh/rock"})");
    Manager::Init();
    auto* mesh = Manager::Load<engine::Mesh>("refs/mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh, Manager::Load<engine::Mesh>("Assets/Artists/Scene/_Mesh/rock"));
    // The record keeps the type of the reference, although what it hands out is the mesh.
    EXPECT_EQ(Find("refs/mesh")->loadType(), Manager::LoadType::FbxRef);
}

TEST_F(ReferenceRecordsTest, ASceneObjectBelowTheMeshFolderNeedsAMeshFilter) {
    Manager::Init();
    testsupport::LogCapture log;
    // Takes the record without loading anything, so that the test can commit objects of its own
    // making to it. Each case uses a new name, because a record that has failed stays failed.
    auto bare = Manager::GetAssetInfo("Assets/Artists/Scene/_Mesh/bare");
    EXPECT_FALSE(bare->Commit(engine::SceneObject::Create("bare")));
    EXPECT_TRUE(bare->failed());
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Asset error : Commit Verify null Assets/Artists/Scene/_Mesh/bare"});

    auto empty = Manager::GetAssetInfo("Assets/Artists/Scene/_Mesh/empty");
    engine::SceneObject* withoutMesh = engine::SceneObject::Create("empty");
    withoutMesh->AddComponent<engine::MeshFilter>();
    EXPECT_FALSE(empty->Commit(withoutMesh)) << "a mesh filter without a mesh";

    auto held = Manager::GetAssetInfo("Assets/Artists/Scene/_Mesh/held");
    engine::SceneObject* object = engine::SceneObject::Create("held");
    auto* mesh = engine::Assets::Create<engine::Mesh>();
    object->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    // Below the mesh folder the committed asset becomes the mesh held by the filter, not the scene
    // object that was passed in.
    EXPECT_EQ(held->Commit(object).object(), mesh);
    // The mesh had no name of its own and takes the full name of the record.
    EXPECT_EQ(mesh->name(), "Assets/Artists/Scene/_Mesh/held");
}

TEST_F(ReferenceRecordsTest, ACommittedSceneObjectWithATemplateRefIsBound) {
    // The last argument is a rule that gives names below tpl/ the templateref load type. It
    // decides the type checked below, although the entry itself is plain text.
    Package(Update() / "p.jux3", {{"tpl/x.txt", "x"}}, "tpl/* templateref\n");
    Manager::Init();
    auto info = Find("tpl/x");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->loadType(), Manager::LoadType::TemplateRef);
    engine::SceneObject* object = nullptr;
    TemplateRef* reference = Holder(object);
    auto* filter = object->AddComponent<engine::MeshFilter>();
    reference->m_ObjData->push_back(Entry(ObjType::MeshFilter, "rock", filter));
    // Here the scene object itself is the asset. It is inactive, so Awake has not bound anything,
    // and the mesh found afterwards can only come from the commit.
    EXPECT_EQ(info->Commit(object).object(), object);
    EXPECT_NE(filter->sharedMesh(), nullptr);
    EXPECT_FALSE(reference->m_ObjData);
}

}  // namespace
}  // namespace assettest
