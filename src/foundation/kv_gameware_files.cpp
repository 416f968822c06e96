// kv_gameware: the data files below the storage root and the account list on top of them.
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "foundation/kv_csm.h"
#include "foundation/kv_gameware.h"
#include "foundation/kv_table.h"
#include "foundation/kv_zlib.h"

namespace fs = std::filesystem;

namespace {

// WriteAcct compares its path argument with these two names letter for letter, and a path that
// equals neither is refused.
constexpr std::string_view kAcctFile = "user/acct.txt";
constexpr std::string_view kGuestFile = "user/guest.txt";
// Enforced when WriteAcct writes the list. ReadAcct takes every usable line, so a file with five
// accounts is loaded whole and cut to three at the next write.
constexpr std::size_t kMaxAccounts = 3;
// The step buffer of the plain-size measuring.
constexpr int kMeasureStep = 128;

// Nothing is copied: the view points into the given bytes and must not outlive them or a resize of
// their buffer.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The full path of a data file, or a thrown error for a name outside the storage root.
fs::path WritablePath(std::string_view name) {
    const auto path = engine::Files::JoinUnderRoot(engine::Application::persistentDataPath(), name);
    if (!path) throw std::runtime_error("kv_gameware: a file outside the storage root: " + std::string(name));
    return *path;
}

// Replaces the file whole; the directory must exist. Errors are thrown.
void WriteWhole(std::string_view name, std::string_view data) {
    const fs::path path = WritablePath(name);
    std::error_code ec;
    // With an error code passed in, the query returns false instead of throwing, so a directory
    // that cannot be examined ends in the same error as a missing one.
    if (path.has_parent_path() && !fs::is_directory(path.parent_path(), ec))
        throw std::runtime_error("kv_gameware: the directory of " + path.string() + " does not exist");
    if (!engine::Files::WriteAllAtomic(path, data))
        throw std::runtime_error("kv_gameware: cannot write " + path.string());
}

// Erases each match and puts nothing in its place. The search resumes where the match stood,
// because the rest of the text has moved up to that position. The searched text must not be empty:
// an empty one would match forever without shortening anything.
void ReplaceAll(std::string& text, std::string_view what) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// Returns at least one piece, which lets ReadAcct call front() unchecked. An empty line gives one
// empty piece, a line without the tag gives itself, and a line that ends in the tag gives an empty
// last piece.
std::vector<std::string> SplitAtTag(std::string_view line) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = line.find(kv_gameware::m_tag, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(line.substr(start));
            return pieces;
        }
        pieces.emplace_back(line.substr(start, at - start));
        start = at + kv_gameware::m_tag.size();
    }
}

// An account name or password that the list cannot hold: it would split differently
// when read back.
bool BreaksTheList(std::string_view text) {
    return text.find(kv_gameware::m_tag) != std::string_view::npos || text.find('\r') != std::string_view::npos ||
           text.find('\n') != std::string_view::npos;
}

}  // namespace

// Deflates first and enciphers second; ReadFile undoes the steps in reverse, so a file must be
// read with the same two flags it was written with. Deflate and key failures return false before
// the file is touched, while a bad path or a failed write leaves WriteWhole as an exception.
bool kv_gameware::WriteFile(std::string_view Filename, std::string_view text, bool compress, bool cipher) {
    const Bytes plain = StrToBytes(text);
    Bytes data;
    if (compress) {
        // The length is checked before it is narrowed to int; -1 marks one that does not fit and
        // skips the bound calculation.
        const int size = plain.size() > static_cast<std::size_t>(INT32_MAX) ? -1 : static_cast<int>(plain.size());
        const int bound = size < 0 ? -1 : kv_zlib::CompressBound(size);
        if (bound < 0) {
            FWDebugUtil::LogError("[kv_gameware] WriteFile {0}: a text of {1} bytes is too large", Filename,
                                  plain.size());
            return false;
        }
        // Room for the largest possible result; after deflating, the buffer is cut to the n bytes
        // really produced, so no padding reaches the file.
        data.resize(static_cast<std::size_t>(bound));
        const int n = kv_zlib::compress(plain, size, data, bound, -1);
        if (n <= 0) {
            FWDebugUtil::LogError("[kv_gameware] WriteFile {0}: deflate failed with code {1}", Filename, n);
            return false;
        }
        data.resize(static_cast<std::size_t>(n));
    } else {
        data = plain;
    }
    if (cipher && !data.empty() && !Cipher(data, true)) return false;
    WriteWhole(Filename, AsText(data));
    return true;
}

// Every failure handled here gives an empty string: a refused name, a missing or unreadable file,
// an unset key, a broken stream. A caller cannot tell these from a file that is empty.
std::string kv_gameware::ReadFile(std::string_view Filename, bool compress, bool cipher) {
    const auto path = CachePathOf(Filename);
    if (!path) return {};
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec)) return {};
    const auto content = engine::Files::ReadAll(*path);
    if (!content) return {};
    Bytes bytes(content->begin(), content->end());
    if (cipher && !bytes.empty() && !Cipher(bytes, false)) return {};
    if (compress) {
        Bytes plain;
        if (!json_decompress(bytes, plain)) return {};
        bytes.swap(plain);
    }
    return BytesToStr(bytes);
}

// Changes the buffer in place, in either direction. Empty input succeeds before the key is looked
// at, so an empty file needs no key.
bool kv_gameware::Cipher(Bytes& buf, bool encrypt) {
    if (buf.empty()) return true;
    kv_csm::resetMapping();
    Bytes key = SafeStrToBytes(szKey);
    if (key.empty()) {
        FWDebugUtil::LogError("[kv_gameware] the data-file key is not set");
        return false;
    }
    if (encrypt)
        kv_csm::encode2(buf, key);
    else
        kv_csm::decode2(buf, key);
    return true;
}

// Does nothing for a refused name or a missing file, and leaves directories alone because the
// target must be a regular file.
void kv_gameware::DeleteFile(std::string_view Filename) {
    const auto path = CachePathOf(Filename);
    if (!path) return;
    std::error_code ec;
    if (fs::is_regular_file(*path, ec)) engine::Files::Delete(*path);
}

void kv_gameware::WriteAllBytes(std::string_view Filename, std::span<const std::uint8_t> buf) {
    WriteWhole(Filename, AsText(buf));
}

// Inflates in two passes: the first measures the plain size, the second fills a buffer of just
// that size and must produce the same count. A plain size of zero counts as failure. When the
// second pass fails, buf has already been overwritten.
bool kv_gameware::json_decompress(std::span<const std::uint8_t> srcData, Bytes& buf) {
    if (srcData.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    const int size = static_cast<int>(srcData.size());
    // The measuring stops past kv_zlib::kMaxPlainSize, so a stream that would inflate
    // beyond it counts as unreadable and nothing that large is ever allocated.
    const int plainSize = kv_zlib::getplainsize(srcData, size, kMeasureStep);
    if (plainSize <= 0) return false;
    buf.assign(static_cast<std::size_t>(plainSize), 0);
    return kv_zlib::uncompress(srcData, size, buf, plainSize) == plainSize;
}

// The list exists from the first statement on, even when no file is found, so WriteAcct takes it
// as loaded and does not read again.
void kv_gameware::ReadAcct() {
    m_acct.emplace();
    const std::string text = ReadFile(kAcctFile, false, true);
    if (text.empty()) {
        // The guest file is read, but nothing of it enters the list.
        static_cast<void>(ReadFile(kGuestFile, false, true));
        return;
    }
    const Bytes bytes = StrToBytes(text);
    int start = 0;
    // The line's size alone moves start to the next line, so the returned bytes must include the
    // line break. That is why the break is stripped afterwards.
    while (const auto line = kv_table::readLine(bytes, start)) {
        start += static_cast<int>(line->size());
        std::string entry = BytesToStr(*line);
        ReplaceAll(entry, "\r\n");
        ReplaceAll(entry, "\n");
        std::vector<std::string> pieces = SplitAtTag(entry);
        // Blank lines and entries with an empty name are dropped; a name without a tag is kept as
        // a single piece.
        if (!pieces.front().empty()) m_acct->push_back(std::move(pieces));
    }
}

// The guest file holds one name and leaves the list untouched. The account file is rewritten from
// the list with the newest account first: from A, B, C, writing B gives B, A, C, and writing D
// gives D, A, B.
bool kv_gameware::WriteAcct(std::string_view path, std::string_view acct, std::string_view pass) {
    if (path == kGuestFile) {
        if (BreaksTheList(acct)) {
            FWDebugUtil::LogWarning("[kv_gameware] WriteAcct: the guest name holds a separator; nothing written");
            return false;
        }
        const std::string content = acct.empty() ? std::string() : std::string(acct) + std::string(m_tag);
        return WriteFile(path, content, false, true);
    }
    if (path != kAcctFile) return false;
    if (BreaksTheList(acct) || BreaksTheList(pass)) {
        FWDebugUtil::LogWarning("[kv_gameware] WriteAcct: an account name or password holds a separator; "
                                "nothing written");
        return false;
    }
    // Without a list read first, writing would drop the accounts the file holds.
    if (!m_acct) ReadAcct();
    auto& list = *m_acct;
    // The old entry of this name is removed before the new one goes in, so the name is not listed
    // twice and the new password replaces the old.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it->empty() && it->front() == acct) {
            list.erase(it);
            break;
        }
    }
    list.insert(list.begin(), std::vector<std::string>{std::string(acct), std::string(pass)});
    // Entries are cut from the end, which holds the accounts that were written longest ago.
    if (list.size() > kMaxAccounts) list.resize(kMaxAccounts);
    std::string content;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) content += "\r\n";
        const auto& entry = list[i];
        content += entry.empty() ? std::string() : entry[0];
        content += m_tag;
        // An entry read from a line without a separator has no password: it writes as empty.
        if (entry.size() > 1) content += entry[1];
    }
    return WriteFile(path, content, false, true);
}
