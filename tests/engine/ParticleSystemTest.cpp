// The particle-system record: play, stop and clear with or without the systems below it,
// and its template fields.
#include <gtest/gtest.h>

#include "engine/FieldTable.h"
#include "engine/ParticleSystem.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"

namespace {

TEST(ParticleSystem, ASystemActsWithTheSystemsBelowItUnlessToldOtherwise) {
    engine::Runtime runtime;
    // The tree is root (top) > child (below) > hidden (off, on an inactive object). The object of
    // beside has no parent here, so calls on top must not reach it.
    engine::SceneObject* root = engine::SceneObject::Create("root");
    auto* top = root->AddComponent<engine::ParticleSystem>();
    engine::SceneObject* child = engine::SceneObject::Create("child", root);
    auto* below = child->AddComponent<engine::ParticleSystem>();
    engine::SceneObject* hidden = engine::SceneObject::Create("hidden", child);
    hidden->SetActive(false);
    auto* off = hidden->AddComponent<engine::ParticleSystem>();
    auto* beside = engine::SceneObject::Create("beside")->AddComponent<engine::ParticleSystem>();

    // With false only top starts. The plain call that follows then has to start below and off too,
    // although top is already playing and off sits on an inactive object.
    top->Play(false);
    EXPECT_TRUE(top->isPlaying());
    EXPECT_FALSE(below->isPlaying());
    top->Play();
    EXPECT_TRUE(below->isPlaying());
    EXPECT_TRUE(off->isPlaying());
    EXPECT_FALSE(beside->isPlaying());
    // The reach goes downwards only: stopping below also stops off, while top plays on.
    below->Stop();
    EXPECT_TRUE(top->isPlaying());
    EXPECT_FALSE(below->isPlaying());
    EXPECT_FALSE(off->isPlaying());
    // The first call reaches below and the second stays with top, which gives the counts 2 and 1.
    top->Clear();
    top->Clear(false);
    EXPECT_EQ(top->clearCount(), 2u);
    EXPECT_EQ(below->clearCount(), 1u);
    EXPECT_EQ(beside->clearCount(), 0u);
}

TEST(ParticleSystem, TemplatesSetTheLoopAndTheStartColour) {
    // Registration comes before the lookup, and both work here before a Runtime exists.
    engine::ParticleSystem::Register();
    const engine::FieldTable* table = engine::FieldTable::For(engine::ParticleSystem::kTypeName);
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->Find("loop"), nullptr);
    EXPECT_NE(table->Find("startColor"), nullptr);
    EXPECT_NE(table->Find("sharedMaterials"), nullptr);
    engine::Runtime runtime;
    auto* system = engine::SceneObject::Create("system")->AddComponent<engine::ParticleSystem>();
    EXPECT_FALSE(system->loop);
    EXPECT_EQ(system->startColor, (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(system->isPlaying());
}

}  // namespace
