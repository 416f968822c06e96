/*
 * Loads the "player_name" table for the locale in k_autoname_local. The asset's own byte array is
 * tried first, and the same path under "mb/" is read through Table::LoadText if that gives no
 * table. If both fail, m_na is null, so users must check it.
 */
#include "masterdata/mb_autoname_sp.h"

#include "assets/AssetBundleManager.h"
#include "assets/RawData.h"

void mb_autoname_sp::init() {
    const std::string uri = getpath("player_name");
    m_na = getstr_encrypt(uri);
    if (!m_na) m_na = getstr_noencrypt(uri);
}

std::string mb_autoname_sp::getpath(const std::string& s) {
    // The default is stored, not just used for this path, so "en" stays set until Reset or another
    // assignment.
    if (k_autoname_local.empty()) k_autoname_local = "en";
    return k_autoname_local + "/" + s;
}

std::unique_ptr<Plumo::Excel::Table> mb_autoname_sp::getstr_encrypt(const std::string& uri) {
    Plumo::RawData raw = Plumo::AssetBundleManager::ABLoadRaw(uri, ".txt");
    const Plumo::RawData::ByteArray& bytes = raw.data();
    if (!bytes || bytes->empty()) return nullptr;  // no byte array of its own (or empty)
    auto table = std::make_unique<Plumo::Excel::Table>();
    // Once there are bytes a table is returned, even one without lines, and init then does not try
    // the second path.
    table->LoadBytes(bytes->data(), static_cast<int>(bytes->size()));
    return table;
}

std::unique_ptr<Plumo::Excel::Table> mb_autoname_sp::getstr_noencrypt(const std::string& mb_name) {
    auto table = std::make_unique<Plumo::Excel::Table>();
    if (!table->LoadText("mb/" + mb_name)) return nullptr;
    return table;
}

void mb_autoname_sp::Reset() {
    m_na.reset();
    k_autoname_local.clear();
}
