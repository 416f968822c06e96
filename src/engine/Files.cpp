/*
 * POSIX file access that reports failure through return values and the log. A write goes to a
 * uniquely named temp file beside the target, is synced and then renamed over it, so a reader
 * opening the target gets the old content or the new, not a mix. Each write first sweeps temp
 * files that dead processes left for the same target. Missing paths stay quiet in reads, listings,
 * deletes and time queries, while other errors are logged. Name matching and path checks work on
 * text alone and never look at the disk.
 */
#include "engine/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Guards gBeforeRenameHook, which may be replaced on one thread while another is writing.
std::mutex gHookMutex;
std::function<bool()> gBeforeRenameHook;
// Atomic so that concurrent writes in this process get different temp names; the process id in the
// name separates them from other processes.
std::atomic<unsigned> gTempCounter{0};

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

void Warn(std::string_view what, const fs::path& path, std::string_view why) {
    std::string text;
    text.append(what).append(" '").append(path.string()).append("': ").append(why);
    Log::Warning(text);
}

void Fail(std::string_view what, const fs::path& path, std::string_view why) {
    std::string text;
    text.append(what).append(" '").append(path.string()).append("': ").append(why);
    Log::Error(text);
}

// ENOTDIR counts as missing too: it is the error for "a/b" when "a" is a plain file.
bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

bool WriteFully(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // write may take fewer bytes than offered: with 10 left and 4 taken, the next round offers
        // the remaining 6. An interrupted call is simply repeated. On failure errno is left as it
        // is for the caller's message.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The writer's process id of a temp file "<target>.tmp.<pid>.<counter>" of the target, or
// 0 when the name is not one.
pid_t TempWriter(std::string_view name, std::string_view target) {
    // For the target "save.json", the name "save.json.tmp.412.7" leaves "412.7" after the mark and
    // yields 412, while "save.json.tmp.412" has no counter and yields 0.
    const std::string_view mark = ".tmp.";
    if (name.size() <= target.size() + mark.size() || name.substr(0, target.size()) != target ||
        name.substr(target.size(), mark.size()) != mark)
        return 0;
    std::string_view rest = name.substr(target.size() + mark.size());
    const std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return 0;
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = rest.substr(0, dot);
    // Nine digits at most keep the value within a 32-bit pid_t, so neither the conversion nor the
    // cast can overflow.
    if (!digits(pid) || !digits(rest.substr(dot + 1)) || pid.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Removes the target's temp files left by writers that are gone (killed between the temp
// write and the rename), so interrupted writes do not pile up next to the file. The temp
// files of live processes, this one included, are in use and stay.
void RemoveStaleTemps(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string target = file.filename().string();
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // An unreadable directory only means that leftovers stay; the write itself goes on.
    if (ec) return;
    const pid_t self = ::getpid();
    for (const fs::directory_entry& entry : it) {
        const pid_t writer = TempWriter(entry.path().filename().string(), target);
        // Zero must not reach kill, where it would address the caller's whole process group. This
        // process's own files are skipped because another thread may be in the middle of a write.
        if (writer <= 0 || writer == self) continue;
        // Signal 0 delivers nothing and only tests for the process. ESRCH is the one answer that
        // proves it gone; a refusal for lack of permission means it still runs.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;  // alive (or not ours to ask)
        std::error_code removeError;
        if (entry.is_regular_file(removeError)) fs::remove(entry.path(), removeError);
    }
}

bool RunBeforeRenameHook() {
    std::function<bool()> hook;
    {
        std::lock_guard lock(gHookMutex);
        // Copied under the lock and called outside it, so a hook may itself call
        // SetBeforeRenameHook without deadlocking.
        hook = gBeforeRenameHook;
    }
    return !hook || hook();
}

}  // namespace

std::optional<std::string> Files::ReadAll(const fs::path& file) {
    try {
        int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            int error = errno;
            if (!IsMissing(error)) Warn("Cannot open", file, ErrnoText(error));
            return std::nullopt;
        }
        std::string data;
        struct stat info {};
        // The size only serves to reserve memory. The loop below reads until end of file, so a
        // file that grows, or one that reports size 0, is still read in full.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
            data.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[65536];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                // Saved first, since close may overwrite errno.
                int error = errno;
                ::close(fd);
                Warn("Cannot read", file, ErrnoText(error));
                return std::nullopt;
            }
            // An empty file ends here at once and returns an empty string, which callers can tell
            // from the nullopt of a failure.
            if (n == 0) break;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        return data;
    } catch (const std::exception& e) {
        Fail("Cannot read", file, e.what());
        return std::nullopt;
    }
}

bool Files::WriteAllAtomic(const fs::path& file, std::string_view data) {
    // Declared outside the try, with fd, so that the handler can close and remove whatever exists
    // when something throws.
    fs::path temp;
    int fd = -1;
    try {
        if (file.empty() || !file.has_filename()) {
            Fail("Cannot write", file, "not a file name");
            return false;
        }
        const fs::path dir = file.parent_path();
        if (!dir.empty()) {
            std::error_code ec;
            fs::create_directories(dir, ec);
            if (ec) {
                Fail("Cannot create the directory for", file, ec.message());
                return false;
            }
        }
        RemoveStaleTemps(file);
        temp = file;
        temp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(gTempCounter++);
        // O_EXCL makes the open fail when the name is already taken, so another file is never
        // overwritten. The process's umask narrows the 0666 mode.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            int error = errno;
            temp.clear();  // not ours: nothing to remove
            Fail("Cannot create a temp file for", file, ErrnoText(error));
            return false;
        }
        std::string why;
        // The data must reach the disk before the rename; otherwise a crash could leave the
        // target's name on incomplete content.
        if (!WriteFully(fd, data)) {
            why = "write: " + ErrnoText(errno);
        } else if (::fsync(fd) != 0) {
            why = "sync: " + ErrnoText(errno);
        }
        int closed = ::close(fd);
        // Reset right after the close, so that a later exception does not close the same
        // descriptor number twice.
        fd = -1;
        if (why.empty() && closed != 0) why = "close: " + ErrnoText(errno);
        // Each step runs only while why is empty, so the first failure is the one reported. A hook
        // that returns false abandons the write with the target unchanged.
        if (why.empty() && !RunBeforeRenameHook()) why = "rename: refused";
        if (why.empty() && ::rename(temp.c_str(), file.c_str()) != 0) why = "rename: " + ErrnoText(errno);
        if (!why.empty()) {
            ::unlink(temp.c_str());
            Fail("Cannot write", file, why);
            return false;
        }
        // Comes after the rename because the directory entry is what it makes durable.
        SyncDirectory(dir);
        return true;
    } catch (const std::exception& e) {
        if (fd >= 0) ::close(fd);
        if (!temp.empty()) ::unlink(temp.c_str());
        Fail("Cannot write", file, e.what());
        return false;
    }
}

bool Files::Exists(const fs::path& path) {
    try {
        std::error_code ec;
        // An error, such as a directory that may not be searched, reads as false without a log
        // entry. A link whose target is missing also counts as absent.
        return fs::exists(path, ec);
    } catch (const std::exception& e) {
        Fail("Cannot check", path, e.what());
        return false;
    }
}

bool Files::MakeDirectories(const fs::path& dir) {
    try {
        std::error_code ec;
        // The return value is ignored because it is also false when the directory already exists;
        // ec tells a failure apart.
        fs::create_directories(dir, ec);
        if (ec) {
            Fail("Cannot create the directory", dir, ec.message());
            return false;
        }
        if (!fs::is_directory(dir, ec)) {
            Fail("Cannot create the directory", dir, "a file is in the way");
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fail("Cannot create the directory", dir, e.what());
        return false;
    }
}

bool Files::MatchesPattern(std::string_view name, std::string_view pattern) {
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and where its match began, to return to on a mismatch. With
            // "a.b.txt" and "*.txt", the first try matches the "." at index 1 and fails on "b";
            // the retries move on until ".txt" matches from index 3.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Let the last '*' swallow one more character and try again.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means no match: "ab" does not fit "ab?".
    return p == pattern.size();
}

std::vector<std::string> Files::List(const fs::path& dir, std::string_view pattern) {
    std::vector<std::string> names;
    try {
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            if (!IsMissing(ec.value())) Warn("Cannot list", dir, ec.message());
            return names;
        }
        // increment(ec) ends the loop on an error instead of throwing, so the names found so far
        // are kept and the failure is logged below.
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            std::error_code typeError;
            if (!it->is_regular_file(typeError)) continue;
            std::string name = it->path().filename().string();
            if (MatchesPattern(name, pattern)) names.push_back(std::move(name));
        }
        if (ec) Warn("Cannot list all of", dir, ec.message());
        // Directory order is unspecified. Sorting is by bytes, so "file10" comes before "file2".
        std::sort(names.begin(), names.end());
    } catch (const std::exception& e) {
        Fail("Cannot list", dir, e.what());
        names.clear();
    }
    return names;
}

bool Files::Delete(const fs::path& file) {
    try {
        std::error_code ec;
        // Looks at the link itself, not its target, so a dangling link can be deleted and a link
        // to a directory is removed as a link.
        const fs::file_status status = fs::symlink_status(file, ec);
        if (ec || !fs::exists(status)) return false;
        if (fs::is_directory(status)) {
            Warn("Cannot delete", file, "it is a directory");
            return false;
        }
        if (!fs::remove(file, ec)) {
            // False without an error means that the file vanished since the check above, which is
            // not worth a warning.
            if (ec) Warn("Cannot delete", file, ec.message());
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Fail("Cannot delete", file, e.what());
        return false;
    }
}

std::optional<fs::file_time_type> Files::LastWriteTime(const fs::path& path) {
    try {
        std::error_code ec;
        auto time = fs::last_write_time(path, ec);
        if (ec) {
            if (!IsMissing(ec.value())) Warn("Cannot read the time of", path, ec.message());
            return std::nullopt;
        }
        return time;
    } catch (const std::exception& e) {
        Fail("Cannot read the time of", path, e.what());
        return std::nullopt;
    }
}

bool Files::IsPlainRelativeName(std::string_view name, std::string_view alsoRefused) {
    if (name.empty() || name.front() == '/') return false;
    // The explicit length 2 keeps the NUL in the set; a view made from the plain literal would
    // stop before it.
    if (name.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
    // alsoRefused is a set of single characters, not a substring to look for.
    if (!alsoRefused.empty() && name.find_first_of(alsoRefused) != std::string_view::npos) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view segment = name.substr(start, end == std::string_view::npos ? end : end - start);
        // Whole segments are compared: "a/../b" is refused, while "a..b" passes.
        if (segment == "." || segment == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

std::optional<fs::path> Files::JoinUnderRoot(const fs::path& root, std::string_view relative) {
    try {
        if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
        const fs::path rel(relative);
        // Joining an absolute path would discard root altogether, so it is refused first.
        if (rel.is_absolute() || rel.has_root_path()) return std::nullopt;
        // Checked before normalizing, so "a/../b" is refused even though it would stay under root.
        // A "." is allowed and drops out: "/data" with "a/./b" gives "/data/a/b".
        for (const fs::path& part : rel) {
            if (part == "..") return std::nullopt;
        }
        return (root / rel).lexically_normal();
    } catch (const std::exception& e) {
        Fail("Cannot join a path under", root, e.what());
        return std::nullopt;
    }
}

void Files::SetBeforeRenameHook(std::function<bool()> hook) {
    // An empty function removes the hook. A write that has already copied the old one still runs
    // it.
    std::lock_guard lock(gHookMutex);
    gBeforeRenameHook = std::move(hook);
}

}  // namespace engine
