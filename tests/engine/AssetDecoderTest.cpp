/*
 * Feeds file names and hand-built bytes straight to AssetDecoder and checks the asset that comes
 * back, or the reason for a refusal. The file name picks the kind of asset and usually its name,
 * and the bytes supply the rest. Textures come from the shared RawTexture helper, sounds from the
 * Wav builder here, and most other kinds from short JSON strings. Decoded assets are registered
 * with Assets, so the fixture's teardown is what destroys them and what lets a test count
 * leftovers.
 */
#include "engine/AssetDecoder.h"

#include <gtest/gtest.h>

#include <functional>

#include "AssetTestSupport.h"
#include "engine/AnimationClip.h"
#include "engine/AudioClip.h"
#include "engine/Font.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/ScriptableData.h"
#include "engine/Shader.h"
#include "engine/Template.h"
#include "engine/TextAsset.h"
#include "engine/Texture2D.h"

using namespace engine;

namespace {

using AssetDecoderTest = assettest::AssetTest;

// Wraps AssetDecoder::Decode so that a test can leave out the reason and the resolver. When whyOut
// is given it is overwritten on success too. The resolver is what a material uses to find the
// textures it names.
Asset* Decode(std::string_view file, std::string bytes, std::string* whyOut = nullptr,
              const AssetDecoder::Resolver& resolve = {}) {
    std::string why;
    Asset* a = AssetDecoder::Decode(file, std::move(bytes), resolve, why);
    if (whyOut) *whyOut = why;
    return a;
}

// Builds a RIFF/WAVE file with `dataBytes` of silence. A LIST chunk stands before "fmt ", so a
// decoder that expects the format at a fixed position fails. Pass an even dataBytes, since no pad
// byte is written after the data.
std::string Wav(int channels, int frequency, int bits, std::size_t dataBytes) {
    // RIFF numbers are little-endian, so the lowest byte goes first.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The 16-byte PCM format block: tag 1, channels, frequency, bytes per second, bytes per sample
    // frame, bits. For Wav(1, 8000, 16, ...) the two derived values are 16000 and 2.
    std::string fmt = u16(1) + u16(std::uint16_t(channels)) + u32(std::uint32_t(frequency)) +
                      u32(std::uint32_t(frequency * channels * bits / 8)) + u16(std::uint16_t(channels * bits / 8)) +
                      u16(std::uint16_t(bits));
    // The LIST chunk declares 3 bytes but takes up 4, because RIFF chunks start on even offsets. A
    // reader that skips just the declared size lands one byte before "fmt ".
    std::string body = "WAVE" + std::string("LIST") + u32(3) + "abc" + std::string(1, '\0') + "fmt " +
                       u32(std::uint32_t(fmt.size())) + fmt + "data" + u32(std::uint32_t(dataBytes)) +
                       std::string(dataBytes, '\0');
    // The RIFF size covers everything after itself, including "WAVE", but not the 8 bytes of tag
    // and size.
    return "RIFF" + u32(std::uint32_t(body.size())) + body;
}

TEST_F(AssetDecoderTest, TheExtensionChoosesTheKind) {
    struct Case {
        const char* file;
        std::string bytes;
        std::function<bool(Asset*)> isKind;
    };
    // Takes a null pointer purely for its type and returns a check that an asset is of that class.
    // The pointer is never read.
    auto is = [](auto* tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        return [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; };
    };
    // The extension is matched without regard to case, and a missing or unknown one gives a
    // TextAsset. The explicit length for x.bytes keeps its leading zero byte, which would
    // otherwise end the string.
    const Case cases[] = {
        {"ab_idx.txt", "a\nb", is((TextAsset*)nullptr)},
        {"data/Level.JSON", "{}", is((TextAsset*)nullptr)},
        {"x.bytes", std::string("\0\1", 2), is((TextAsset*)nullptr)},
        {"no_extension", "raw", is((TextAsset*)nullptr)},
        {"odd.unknown", "raw", is((TextAsset*)nullptr)},
        {"t.tex", assettest::RawTexture(2, 2, 4, 1, 16), is((Texture2D*)nullptr)},
        {"m.mat", "{}", is((Material*)nullptr)},
        {"s.shader", "Shader \"Unlit/Gray\" {}", is((Shader*)nullptr)},
        {"q.mesh", R"({"vertices":[0,0,0,1,0,0,0,1,0],"triangles":[0,1,2]})", is((Mesh*)nullptr)},
        {"walk.anim", R"({"length":0.5,"frames":["a","b"]})", is((AnimationClip*)nullptr)},
        {"hit.wav", Wav(1, 8000, 16, 16000), is((AudioClip*)nullptr)},
        {"bgm.ogg", "OggS", is((AudioClip*)nullptr)},
        {"f.ttf", "font", is((Font*)nullptr)},
        {"d.asset", R"({"type":"Whatever","v":1})", is((ScriptableData*)nullptr)},
        {"ui/frame.tpl", R"({"name":"frame"})", is((Template*)nullptr)},
        {"b.prefab", "[]", is((Template*)nullptr)},
    };
    for (const Case& c : cases) {
        std::string why;
        Asset* a = Decode(c.file, c.bytes, &why);
        ASSERT_NE(a, nullptr) << c.file << ": " << why;
        EXPECT_TRUE(c.isKind(a)) << c.file << " made " << a->TypeName();
        EXPECT_TRUE(Assets::Contains(a));
    }
    // An asset is named after the file without directory and extension. A shader takes the name it
    // declares, even below a comment line, and falls back to the file name.
    EXPECT_EQ(Decode("data/Level.JSON", "{}")->name(), "Level");
    EXPECT_EQ(Decode("s.shader", "// x\nShader \"Unlit/Gray\" {}")->name(), "Unlit/Gray");
    EXPECT_EQ(Decode("plain.shader", "no declaration")->name(), "plain");
}

TEST_F(AssetDecoderTest, BadContentIsRefusedWithAReasonAndLeavesNothing) {
    // Each entry breaks one rule. 7 bytes is one short of the texture header; q.mesh has a single
    // vertex, so indices 1 and 2 are out of range; q2.mesh has two numbers where a vertex takes
    // three; the colour has two components; a.wav has no chunks; d.asset is an array, not an
    // object.
    const std::pair<const char*, std::string> bad[] = {
        {"short.tex", std::string(7, '\0')},
        {"thin.tex", assettest::RawTexture(4, 4, 4, 1, 63)},  // 64 pixel bytes needed
        {"zero.tex", assettest::RawTexture(0, 4, 4, 1, 0)},
        {"m.mat", "{not json"},
        {"m2.mat", R"({"colors":{"_Color":[1,2]}})"},
        {"q.mesh", R"({"vertices":[0,0,0],"triangles":[0,1,2]})"},
        {"q2.mesh", R"({"vertices":[0,0]})"},
        {"a.wav", "RIFF....WAVE"},
        {"d.asset", "[1]"},
        {"t.tpl", "{"},
    };
    for (const auto& [file, bytes] : bad) {
        std::string why;
        EXPECT_EQ(Decode(file, bytes, &why), nullptr) << file;
        EXPECT_FALSE(why.empty()) << file;
    }
    // Nothing is destroyed inside the loop, so a half-built asset from any refusal would still be
    // counted here.
    EXPECT_EQ(Assets::Count(), 0u);
}

TEST_F(AssetDecoderTest, RawTextureHeaderAndPixels) {
    // 4x4 RGBA32 with a full chain: 64 + 16 + 4 bytes.
    auto* t = dynamic_cast<Texture2D*>(Decode("ui/Icon.tex", assettest::RawTexture(4, 4, 4, 3, 84, 0, 2)));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 4);
    EXPECT_EQ(t->height(), 4);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
    EXPECT_EQ(t->mipmapCount(), 3);
    EXPECT_EQ(t->filterMode(), FilterMode::Point);
    EXPECT_EQ(t->wrapMode(), TextureWrapMode::Mirror);
    EXPECT_TRUE(t->linear());
    EXPECT_FALSE(t->isReadable());
    EXPECT_EQ(t->name(), "Icon");
    std::string why;
    // One byte less than the 84 that the three levels need.
    EXPECT_EQ(Decode("chain.tex", assettest::RawTexture(4, 4, 4, 3, 83), &why), nullptr);
    EXPECT_NE(why.find("not enough data"), std::string::npos) << why;
    // A format of unknown layout takes whatever data it is given; block formats round up.
    EXPECT_NE(Decode("opaque.tex", assettest::RawTexture(8, 8, 99, 1, 1)), nullptr);
    // 5 x 5 pixels round up to 2 x 2 blocks of 4 x 4 pixels; at 16 bytes a block that is 64.
    EXPECT_EQ(Texture2D::RawDataSize(5, 5, TextureFormat::DXT5, 1), 64u);
    // The longer side decides: 1024 takes 10 halvings to reach 1, which with the full-size level
    // makes 11.
    EXPECT_EQ(Texture2D::FullMipCount(1024, 1), 11);
}

TEST_F(AssetDecoderTest, MaterialResolvesItsTexturesAndShaderByName) {
    // Must exist before the decode, because the material finds its shader by name among the live
    // assets. The resolver is asked for textures alone, as `asked` shows.
    Shader* shader = Assets::Create<Shader>("Unlit/Transparent Colored");
    Texture2D* atlas = Assets::Create<Texture2D>(1, 1, TextureFormat::Alpha8, false, false);
    std::vector<std::string> asked;
    auto resolve = [&](std::string_view name) -> Asset* {
        asked.emplace_back(name);
        return name == "ui/atlas" ? atlas : nullptr;
    };
    auto* m = dynamic_cast<Material*>(Decode("m.mat", R"({"shader":"Unlit/Transparent Colored",
        "textures":{"_MainTex":"ui/atlas","_Mask":"ui/missing"},"floats":{"_Cutoff":0.5},"ints":{"_Mode":2},
        "colors":{"_Color":[1,0,0,1]},"keywords":["GRAY"]})",
                                             nullptr, resolve));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), shader);
    EXPECT_EQ(m->mainTexture(), atlas);
    // A texture that can't be found doesn't fail the material; the slot stays empty and a warning
    // names the texture.
    EXPECT_EQ(m->GetTexture("_Mask"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"ui/atlas", "ui/missing"}));
    EXPECT_EQ(m->GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(m->GetInt("_Mode"), 2);
    EXPECT_EQ(m->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(m->IsKeywordEnabled("GRAY"));
    EXPECT_EQ(Logged(LogType::Warning, "ui/missing"), 1);
    EXPECT_EQ(atlas->useCount(), 1);  // held by the material
}

TEST_F(AssetDecoderTest, ClipsAndDataAssets) {
    // 16-bit stereo takes 4 bytes per sample frame, so the data holds 22050 frames. samples()
    // counts those frames, not the values of both channels, and at 22050 Hz they last one second.
    auto* wav = dynamic_cast<AudioClip*>(Decode("hit.wav", Wav(2, 22050, 16, 22050 * 4)));
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->channels(), 2);
    EXPECT_EQ(wav->samples(), 22050);
    EXPECT_FLOAT_EQ(wav->length(), 1.0f);
    EXPECT_EQ(dynamic_cast<AudioClip*>(Decode("bgm.mp3", "ID3"))->length(), 0.0f);

    auto* clip = dynamic_cast<AnimationClip*>(Decode("a.anim", R"({"length":0.5,"frameRate":12,"loop":true,
        "frames":["f1","f2"],"extra":7})"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_TRUE(clip->isLooping());
    EXPECT_EQ(clip->data().value("extra", 0), 7);

    // A registered type gets its own class, filled by its Read.
    struct MeshRefLike : ScriptableData {
        std::string mesh;
        // at() throws when the key is missing; the decoder turns that into a refusal, as bad.asset
        // shows below.
        void Read(const nlohmann::json& doc) override { mesh = doc.at("mMesh").get<std::string>(); }
    };
    ScriptableData::RegisterType("MeshRefLike", [] { return std::make_unique<MeshRefLike>(); });
    auto* ref = dynamic_cast<MeshRefLike*>(Decode("r.asset", R"({"type":"MeshRefLike","mMesh":"cube"})"));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->mesh, "cube");
    EXPECT_EQ(ref->typeName(), "MeshRefLike");
    std::string why;
    EXPECT_EQ(Decode("bad.asset", R"({"type":"MeshRefLike"})", &why), nullptr);  // Read threw
    // The registry outlives the test, so the type is taken out again; a null factory removes it.
    ScriptableData::RegisterType("MeshRefLike", nullptr);
    EXPECT_FALSE(ScriptableData::IsRegistered("MeshRefLike"));
    // The cube object survives the removal of its type, and the object whose Read threw was not
    // kept.
    EXPECT_EQ(Assets::FindAll<MeshRefLike>().size(), 1u);
}

TEST_F(AssetDecoderTest, TextDropsAByteOrderMarkButBytesKeepIt) {
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // of the file name is one.
    auto* t = dynamic_cast<TextAsset*>(Decode("ab_idx.txt", "\xEF\xBB\xBF" "a.bytes\n"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "a.bytes\n");
    // 3 bytes of mark, 7 of "a.bytes" and the newline.
    EXPECT_EQ(t->bytes().size(), 11u);
}

}  // namespace
