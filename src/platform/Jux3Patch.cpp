/*
 * Merges a patch package into a base package and replaces the target file with the result. It
 * first gathers what the patch supplies and deletes, keyed by case-folded name, and rejects
 * contradictions before any entry is copied. It then walks the base in order, dropping, replacing
 * or keeping each entry, and appends the patch entries left over. The new package is built in
 * memory and its table is checked before the target is written, so a failure up to that point
 * leaves the target as it was.
 */
#include "platform/Jux3Patch.h"

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/Jux3Writer.h"
#include "engine/Files.h"

namespace jux {

namespace {

// An entry's stored bytes, after its content was read whole and matched its CRC.
bool ReadChecked(const Jux3Package& package, std::size_t index, std::string& stored, std::string& why) {
    const Jux3Entry& e = package.Entry(index);
    // An empty entry still gets one byte, so the pointer refers to real storage.
    std::unique_ptr<std::uint8_t[]> content(new std::uint8_t[e.size > 0 ? e.size : 1]);
    if (!package.ReadWhole(index, content.get(), why)) return false;
    // For a stored entry the content is the stored bytes, so the checked buffer serves and no
    // second read is needed.
    if (e.storage == Jux3Storage::Stored) {
        stored.assign(reinterpret_cast<const char*>(content.get()), e.size);
        return true;
    }
    // The inflated content served only as the check. The compressed bytes are fetched as they lie,
    // so nothing is compressed again.
    return package.ReadStoredBytes(index, stored, why);
}

std::string Quote(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

bool Jux3Patch::Apply(const Jux3Package& base, const std::filesystem::path& target,
                      const std::filesystem::path& patchPath, std::string& why) {
    try {
        // Receives the lower-level reason, which is then wrapped into `why` with the entry or file
        // it concerns.
        std::string problem;
        const std::shared_ptr<Jux3Package> patch = Jux3Package::Open(patchPath, problem);
        if (!patch) {
            why = "cannot open the patch " + patchPath.string() + ": " + problem;
            return false;
        }

        // The patch's own entries by folded name, and the names it deletes.
        std::map<std::string, std::size_t> supplied;
        // Holds folded names, so the messages built from this set show the folded spelling.
        std::set<std::string> deleted;
        bool haveDeleteList = false;
        for (std::size_t i = 0; i < patch->Count(); ++i) {
            const std::string_view name = patch->Name(i);
            // The list goes into `deleted` and never into `supplied`, which keeps it out of the
            // patched package.
            if (name == Jux3Format::kDeleteListName) {
                if (haveDeleteList) {
                    why = "the patch holds two delete lists";
                    return false;
                }
                haveDeleteList = true;
                const Jux3Entry& e = patch->Entry(i);
                std::string list(e.size, '\0');
                if (!patch->ReadWhole(i, reinterpret_cast<std::uint8_t*>(list.data()), problem)) {
                    why = "the patch's delete list cannot be read: " + problem;
                    return false;
                }
                std::size_t start = 0;
                // For "a\r\nb\n", 5 bytes, the passes start at 0, 3 and 5 and give "a", "b" and an
                // empty line that is skipped; start is then 6 and the loop ends.
                while (start <= list.size()) {
                    std::size_t end = list.find('\n', start);
                    if (end == std::string::npos) end = list.size();
                    std::string_view line(list.data() + start, end - start);
                    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                    // Advanced before the skip of empty lines, which would otherwise repeat the
                    // same line forever.
                    start = end + 1;
                    if (line.empty()) continue;
                    const std::string lineProblem = Jux3Format::NameProblem(line);
                    if (!lineProblem.empty()) {
                        why = "the patch deletes a bad name " + Quote(line) + ": " + lineProblem;
                        return false;
                    }
                    // Compared after folding, so "A.txt" and "a.txt" count as the same deletion.
                    if (!deleted.insert(Jux3Format::FoldCase(line)).second) {
                        why = "the patch deletes " + Quote(line) + " twice";
                        return false;
                    }
                }
                continue;
            }
            if (!supplied.emplace(Jux3Format::FoldCase(name), i).second) {
                why = "the patch holds " + Quote(name) + " twice";
                return false;
            }
        }
        // Rejected because the base loop tests deletions first: the old entry would vanish and the
        // supplied one would be appended at the end instead of replacing it.
        for (const std::string& name : deleted) {
            if (supplied.count(name) != 0) {
                why = "the patch both deletes and supplies " + Quote(name);
                return false;
            }
        }

        // Which base names exist, so a deletion of a missing name is caught.
        std::set<std::string> baseNames;
        // A name the base holds several times collapses to one element; only its presence matters
        // here.
        for (std::size_t i = 0; i < base.Count(); ++i) baseNames.insert(Jux3Format::FoldCase(base.Name(i)));
        for (const std::string& name : deleted) {
            if (baseNames.count(name) == 0) {
                why = "the patch deletes " + Quote(name) + ", which the package does not hold";
                return false;
            }
        }

        Jux3Writer writer;
        std::set<std::size_t> used;  // patch entries already placed
        // Reused for each entry. After std::move its value is unspecified, and ReadChecked fills
        // it again before the next use.
        std::string stored;
        // Copies patch entry `p` under the patch's own spelling of the name, and records it so
        // that it is placed once. On false, `why` is already set.
        auto addFromPatch = [&](std::size_t p) {
            if (!ReadChecked(*patch, p, stored, problem)) {
                why = "patch entry " + Quote(patch->Name(p)) + ": " + problem;
                return false;
            }
            const Jux3Entry& e = patch->Entry(p);
            writer.AddPrepared(patch->Name(p), e.kind, e.storage, std::move(stored), e.size, e.crc);
            used.insert(p);
            return true;
        };
        // With base a, b, c and a patch that supplies B and d and deletes c, the result is a, B,
        // d.
        for (std::size_t i = 0; i < base.Count(); ++i) {
            const std::string folded = Jux3Format::FoldCase(base.Name(i));
            // Removes every base entry of that folded name, not just the first.
            if (deleted.count(folded) != 0) continue;
            const auto found = supplied.find(folded);
            if (found != supplied.end()) {
                // The replacement takes the place of the first entry of that name only.
                if (used.count(found->second) == 0 && !addFromPatch(found->second)) return false;
                // Reached for later duplicates too, so the old entries of a replaced name all
                // disappear.
                continue;
            }
            if (!ReadChecked(base, i, stored, problem)) {
                why = "package entry " + Quote(base.Name(i)) + ": " + problem;
                return false;
            }
            const Jux3Entry& e = base.Entry(i);
            // Kind, storage, size and CRC go over unchanged, matching the bytes that were just
            // checked.
            writer.AddPrepared(base.Name(i), e.kind, e.storage, std::move(stored), e.size, e.crc);
        }
        // What is left are names the base lacks, added in the patch's order.
        for (std::size_t p = 0; p < patch->Count(); ++p) {
            if (patch->Name(p) == Jux3Format::kDeleteListName || used.count(p) != 0) continue;
            if (!addFromPatch(p)) return false;
        }

        const std::string bytes = writer.Build();
        // Needed only as an output for Validate; the decoded table is not used afterwards.
        Jux3Table check;
        if (!Jux3Package::Validate(bytes, check, problem)) {
            why = "the patched package fails its own check: " + problem;
            return false;
        }
        // Comes last, after everything that can reject the patch.
        if (!engine::Files::WriteAllAtomic(target, bytes)) {
            why = "cannot write " + target.string();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // Exceptions such as a failed allocation become an ordinary false with a reason, so
        // callers have one failure path.
        why = e.what();
        return false;
    }
}

}  // namespace jux
