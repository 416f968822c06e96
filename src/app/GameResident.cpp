/*
 * Fills a set of static strong references with templates and fonts loaded by path, and empties
 * them again on Reset.
 */
#include "app/GameResident.h"

#include "assets/AssetBundleManager.h"

namespace {

// T comes from the field, so the field's type decides what the asset manager is asked for.
template <class T>
void LoadInto(engine::StrongRef<T>& field, const char* name) {
    field = engine::StrongRef<T>(Plumo::AssetBundleManager::Load<T>(name));
}

}  // namespace

bool GameResident::LoadToGame() {
    LoadInto(WORDART_1002, gURI_WORDART_1002);
    LoadInto(WORDART_2002, gURI_WORDART_2002);
    LoadInto(WORDART_TTF_JP, gURI_WORDART_TTF_JP);
    LoadInto(WORDART_TTF_US, gURI_WORDART_TTF_US);
    LoadInto(WORDART_TTF_ZH, gURI_WORDART_TTF_ZH);
    return true;
}

void GameResident::Reset() {
    WORDART_1002.Reset();
    WORDART_2002.Reset();
    WORDART_TTF_JP.Reset();
    WORDART_TTF_US.Reset();
    WORDART_TTF_ZH.Reset();
}
