/*
 * Runs the juxpack command line: Run reads the arguments and hands over to Pack, PackBundle or
 * List. Pack works in passes: it collects the files, sorts them, gives each its attributes from
 * extension and rules, checks the names, and only then reads contents into a Jux3Writer.
 * PackBundle does a shorter version of this for asset bundles. Both build the whole result in
 * memory before writing, so a refusal leaves the output file as it was. Results go to out,
 * complaints to err, and the return value is the exit status.
 */
#include "platform/JuxPack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/Jux3BundleArchive.h"
#include "platform/Jux3Package.h"
#include "platform/Jux3Writer.h"
#include "engine/Files.h"

namespace jux {

namespace fs = std::filesystem;

namespace {

// The position in this list is the load type's number, so "fbxref" is 3. ParseRules and
// LoadTypeName both rely on the order, and the list has to reach kMaxLoadType.
constexpr const char* kLoadTypeNames[] = {"none", "common", "fbx", "fbxref", "materialref", "templateref"};

// One line of a rule file: the attributes it sets for the files its pattern matches.
struct Rule {
    std::string pattern;
    // An empty optional means that the line says nothing on the matter, so what the extension or
    // an earlier rule chose stays in force.
    std::optional<Jux3FileType> type;
    std::optional<std::uint8_t> loadType;
    std::optional<Jux3Storage> storage;
    // Can only be switched on: no word takes back the skip of an earlier line.
    bool skip = false;
    int line = 0;
};

// One file found below the input directory. The walk in Pack fills in the two paths, and a later
// pass the name and attributes.
struct Item {
    fs::path file;
    std::string relative;  // with extension, "/" separators
    std::string name;
    Jux3FileType type = Jux3FileType::Raw;
    std::uint8_t loadType = 0;
    std::optional<Jux3Storage> storage;  // set by a rule
    bool skip = false;
};

std::string Lower(std::string text) { return Jux3Format::FoldCase(text); }

// Gives the extension in lower case with its dot. "ui/Frame.TEX" gives ".tex"; "ui/.hidden" and
// "v1.2/frame" give nothing, since a dot that begins the file name or lies in a directory name
// does not count.
std::string Extension(const std::string& relative) {
    const std::size_t slash = relative.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = relative.find_last_of('.');
    if (dot == std::string::npos || dot <= start) return {};
    return Lower(relative.substr(dot));
}

// Reads on after a bad line so that one run reports all of them. On false the rules may be
// incomplete and are not to be used.
bool ParseRules(const fs::path& file, std::vector<Rule>& rules, std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        err << "juxpack: cannot read the rule file " << file.string() << "\n";
        return false;
    }
    std::string text;
    int number = 0;
    bool ok = true;
    while (std::getline(in, text)) {
        ++number;
        // getline leaves the carriage return of a file with Windows line ends.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::string pattern;
        // Words are split at white space, so a pattern cannot contain a space. Only a "#" that
        // begins the first word makes a comment line.
        if (!(words >> pattern) || pattern[0] == '#') continue;
        Rule rule;
        rule.pattern = pattern;
        rule.line = number;
        std::string word;
        int attributes = 0;
        while (words >> word) {
            ++attributes;
            const std::string w = Lower(word);
            // Words are compared in lower case, while the pattern keeps its case. A load type may
            // be a name or a digit: "fbxref" and "3" both set 3. When two words of a line set the
            // same attribute, the later one wins.
            const auto load = std::find(std::begin(kLoadTypeNames), std::end(kLoadTypeNames), w);
            if (w == "raw") rule.type = Jux3FileType::Raw;
            else if (w == "bundle") rule.type = Jux3FileType::AssetBundle;
            else if (w == "texture") rule.type = Jux3FileType::Texture2D;
            else if (w == "store") rule.storage = Jux3Storage::Stored;
            else if (w == "deflate") rule.storage = Jux3Storage::Deflated;
            else if (w == "skip") rule.skip = true;
            else if (load != std::end(kLoadTypeNames))
                rule.loadType = static_cast<std::uint8_t>(load - std::begin(kLoadTypeNames));
            else if (w.size() == 1 && w[0] >= '0' && w[0] <= '5') rule.loadType = static_cast<std::uint8_t>(w[0] - '0');
            else {
                err << "juxpack: " << file.string() << ":" << number << ": unknown word \"" << word << "\"\n";
                ok = false;
            }
        }
        if (attributes == 0) {
            err << "juxpack: " << file.string() << ":" << number << ": a pattern without a kind, load type, "
                << "storage or \"skip\"\n";
            ok = false;
        }
        rules.push_back(rule);
    }
    return ok;
}

const char* StorageName(Jux3Storage storage) { return storage == Jux3Storage::Stored ? "stored" : "deflated"; }

}  // namespace

// Takes the whole kind byte and looks at its low four bits, while LoadTypeName expects the load
// type already separated.
const char* JuxPack::FileTypeName(std::uint8_t kind) {
    switch (kind & 15) {
        case 0: return "raw";
        case 1: return "bundle";
        case 2: return "texture";
        default: return "?";
    }
}

const char* JuxPack::LoadTypeName(std::uint8_t loadType) {
    return loadType <= Jux3Format::kMaxLoadType ? kLoadTypeNames[loadType] : "?";
}

// Drops only the last extension, by the same test as Extension: "ui/a.tar.gz" becomes "ui/a.tar".
// As "a.tex" and "a.bundle" both become "a", different files can meet in one name, which Pack
// refuses.
std::string JuxPack::EntryName(const fs::path& relative) {
    std::string name = relative.generic_string();
    const std::size_t slash = name.find_last_of('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > start) name.resize(dot);
    return name;
}

void JuxPack::PrintHelp(std::ostream& out) {
    // The text repeats defaults set in Pack and words known to ParseRules, so a change there needs
    // one here too.
    out << "Usage: juxpack [OPTIONS] INPUT_DIR OUTPUT.jux3\n"
           "       juxpack --list PACKAGE\n"
           "\n"
           "Packs every file below INPUT_DIR into one .jux3 package. An entry's name is the\n"
           "file's path relative to INPUT_DIR with \"/\" separators and without its extension.\n"
           "\n"
           "Kinds by extension: .bundle a bundle (stored), .tex a raw texture (the file holds\n"
           "the 8-byte texture header, then the pixels), .jux3 raw and stored (packages inside\n"
           "a container), anything else raw. Raw entries and textures are deflated.\n"
           "\n"
           "Options:\n"
           "  --store          store every entry (rules may still say deflate)\n"
           "  --deflate        deflate every entry, bundles too (rules may still say store)\n"
           "  --rules FILE     the rule file; default INPUT_DIR/juxpack.rules when present\n"
           "                   (that file is not packed). Lines: PATTERN WORD... where PATTERN\n"
           "                   matches the relative path with its extension ('*' any run of\n"
           "                   characters, '?' one), and the words are raw|bundle|texture,\n"
           "                   none|common|fbx|fbxref|materialref|templateref (or 0-5: the load\n"
           "                   type), store|deflate, skip. Later lines override earlier ones;\n"
           "                   '#' starts a comment line.\n"
           "  --delete NAME    make a patch that also deletes the entry NAME (repeatable)\n"
           "  --bundle         make an asset bundle: entries keep their extensions (\"ui/frame.tpl\"),\n"
           "                   all raw and stored (--deflate deflates them); rules do not apply\n"
           "  --main NAME      with --bundle: the bundle's main asset (an entry name)\n"
           "  --list PACKAGE   print the entries of PACKAGE: index, kind byte, file type/load\n"
           "                   type, stored or deflated, size, name\n"
           "  --help           this text\n"
           "\n"
           "Exit status: 0 done, 1 failed (I/O, unreadable package), 2 refused (bad usage,\n"
           "duplicate names ignoring case, empty or bad names, names over 255 bytes, bad rules\n"
           "or textures).\n";
}

// The arguments come without the program name, since the first one is already read as an option or
// path. What the modes throw and do not catch themselves ends here as kExitFailed.
int JuxPack::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        Options options;
        std::vector<std::string> positional;
        std::optional<std::string> list;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Steps i forward through its reference, so the loop does not read the value again as
            // an option. A value that begins with "-" is taken as it is.
            auto value = [&](const char* option) -> std::optional<std::string> {
                if (i + 1 >= args.size()) {
                    err << "juxpack: " << option << " needs a value\n";
                    return std::nullopt;
                }
                return args[++i];
            };
            if (a == "--help" || a == "-h") {
                PrintHelp(out);
                return kExitOk;
            } else if (a == "--store") {
                options.storage = Storage::Store;
            } else if (a == "--deflate") {
                options.storage = Storage::Deflate;
            } else if (a == "--rules") {
                const auto v = value("--rules");
                if (!v) return kExitRefused;
                options.rules = *v;
            } else if (a == "--delete") {
                const auto v = value("--delete");
                if (!v) return kExitRefused;
                options.deletes.push_back(*v);
            } else if (a == "--bundle") {
                options.bundle = true;
            } else if (a == "--main") {
                const auto v = value("--main");
                if (!v) return kExitRefused;
                options.mainAsset = *v;
            } else if (a == "--list") {
                const auto v = value("--list");
                if (!v) return kExitRefused;
                list = *v;
            } else if (a.size() > 1 && a[0] == '-') {
                // A lone "-" does not come here; it counts as a path.
                err << "juxpack: unknown option " << a << " (see --help)\n";
                return kExitRefused;
            } else {
                positional.push_back(a);
            }
        }
        if (list) {
            if (!positional.empty()) {
                err << "juxpack: --list takes only the package\n";
                return kExitRefused;
            }
            return List(*list, out, err);
        }
        if (positional.size() != 2) {
            err << "juxpack: expected INPUT_DIR and OUTPUT.jux3 (see --help)\n";
            return kExitRefused;
        }
        // Has to come before the --main test below, which refuses that option for plain packages.
        if (options.bundle) return PackBundle(positional[0], positional[1], options, out, err);
        if (!options.mainAsset.empty()) {
            err << "juxpack: --main goes with --bundle\n";
            return kExitRefused;
        }
        return Pack(positional[0], positional[1], options, out, err);
    } catch (const std::exception& e) {
        err << "juxpack: " << e.what() << "\n";
        return kExitFailed;
    }
}

int JuxPack::Pack(const fs::path& input, const fs::path& output, const Options& options, std::ostream& out,
                  std::ostream& err) {
    std::error_code ec;
    // With an error code, a missing path gives false instead of an exception and gets this clearer
    // message.
    if (!fs::is_directory(input, ec)) {
        err << "juxpack: " << input.string() << " is not a directory\n";
        return kExitFailed;
    }
    std::vector<Rule> rules;
    fs::path rulesFile = options.rules ? *options.rules : input / kDefaultRulesFile;
    const bool defaultRules = !options.rules;
    // A file named with --rules is parsed even when it is missing, so a wrong path is an error,
    // while the default file may be absent. A missing named file ends as failed, a bad line as
    // refused.
    if (options.rules || fs::is_regular_file(rulesFile, ec)) {
        if (!ParseRules(rulesFile, rules, err)) return options.rules && !fs::exists(rulesFile) ? kExitFailed : kExitRefused;
    }

    std::vector<Item> items;
    // increment(ec) reports a walking error through ec instead of throwing; the loop then ends and
    // the test after it gives up. Links to directories are not followed and are skipped here as
    // directories.
    for (fs::recursive_directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) continue;
        if (!it->is_regular_file(ec)) {
            err << "juxpack: warning: " << it->path().string() << " is not a regular file; left out\n";
            continue;
        }
        Item item;
        item.file = it->path();
        item.relative = it->path().lexically_relative(input).generic_string();
        // Compared with the relative path, so only the rule file directly in the input directory
        // is left out. One in a subdirectory is packed, and so is this one when --rules names
        // another file.
        if (defaultRules && item.relative == kDefaultRulesFile) continue;
        items.push_back(std::move(item));
    }
    if (ec) {
        err << "juxpack: cannot walk " << input.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    // The order of a directory walk is unspecified; sorting makes the entry order depend on the
    // paths alone.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.relative < b.relative; });

    // Kinds from the extension, then the rules in order.
    for (Item& item : items) {
        item.name = EntryName(item.relative);
        const std::string ext = Extension(item.relative);
        // A .jux3 file gets its storage in the item itself, so it outranks --deflate just as a
        // rule would. openPkgInAssets can open an inner package only when it is stored.
        if (ext == ".bundle") item.type = Jux3FileType::AssetBundle;
        else if (ext == ".tex") item.type = Jux3FileType::Texture2D;
        else if (ext == ".jux3") item.storage = Jux3Storage::Stored;
        for (const Rule& rule : rules) {
            if (!engine::Files::MatchesPattern(item.relative, rule.pattern)) continue;
            if (rule.type) item.type = *rule.type;
            if (rule.loadType) item.loadType = *rule.loadType;
            if (rule.storage) item.storage = *rule.storage;
            if (rule.skip) item.skip = true;
        }
    }
    // Skipped files go before the checks, so a bad or duplicate name among them refuses nothing.
    items.erase(std::remove_if(items.begin(), items.end(), [](const Item& i) { return i.skip; }), items.end());

    // Refusals: all of them are reported before giving up.
    bool refused = false;
    // Maps the case-folded name to the first item that has it, for the message. The pointers stay
    // valid because items is not changed from here on.
    std::map<std::string, const Item*> seen;
    for (const Item& item : items) {
        const std::string problem = Jux3Format::NameProblem(item.name);
        if (!problem.empty()) {
            err << "juxpack: refused " << item.relative << ": " << problem << " (\"" << item.name << "\")\n";
            refused = true;
            continue;
        }
        if (item.name.rfind(Jux3Format::kReservedPrefix, 0) == 0) {
            err << "juxpack: refused " << item.relative << ": names below \"" << Jux3Format::kReservedPrefix
                << "\" are reserved\n";
            refused = true;
            continue;
        }
        // emplace leaves an existing key alone and returns it. "UI/a.tex" and "ui/A.bundle" both
        // fold to "ui/a", so the second is refused and the first is named as the holder.
        const auto [at, added] = seen.emplace(Jux3Format::FoldCase(item.name), &item);
        if (!added) {
            err << "juxpack: refused " << item.relative << ": its name \"" << item.name << "\" is the name of "
                << at->second->relative << " (\"" << at->second->name << "\"), ignoring case\n";
            refused = true;
        }
    }
    std::string deleteList;
    for (const std::string& name : options.deletes) {
        const std::string problem = Jux3Format::NameProblem(name);
        if (!problem.empty()) {
            err << "juxpack: refused --delete \"" << name << "\": " << problem << "\n";
            refused = true;
        }
        deleteList += name + "\n";
    }
    if (refused) return kExitRefused;

    Jux3Writer writer;
    for (const Item& item : items) {
        const std::optional<std::string> content = engine::Files::ReadAll(item.file);
        if (!content) {
            err << "juxpack: cannot read " << item.file.string() << "\n";
            return kExitFailed;
        }
        // The length is tested first, so the two 16-bit reads at offsets 0 and 2 stay inside the
        // content. Unlike the name checks, this one stops at the first bad file.
        if (item.type == Jux3FileType::Texture2D &&
            (content->size() < Jux3Format::kTextureHeaderSize ||
             Jux3Format::GetU16(reinterpret_cast<const std::uint8_t*>(content->data())) == 0 ||
             Jux3Format::GetU16(reinterpret_cast<const std::uint8_t*>(content->data()) + 2) == 0)) {
            err << "juxpack: refused " << item.relative
                << ": a texture needs its 8-byte header with a width and height above 0\n";
            return kExitRefused;
        }
        // Later lines outrank earlier ones: the default of the type, then the command line option,
        // then the item's own choice. With --store, a file whose rule says deflate is still
        // deflated.
        Jux3Storage storage = item.type == Jux3FileType::AssetBundle ? Jux3Storage::Stored : Jux3Storage::Deflated;
        if (options.storage == Storage::Store) storage = Jux3Storage::Stored;
        if (options.storage == Storage::Deflate) storage = Jux3Storage::Deflated;
        if (item.storage) storage = *item.storage;
        writer.Add(item.name, Jux3Writer::Kind(item.type, item.loadType), storage, *content);
    }
    // The names to delete travel as one more entry, one name per line. It is deflated unless
    // --store is given; rules do not reach it.
    if (!options.deletes.empty()) {
        const Jux3Storage storage = options.storage == Storage::Store ? Jux3Storage::Stored : Jux3Storage::Deflated;
        writer.Add(Jux3Format::kDeleteListName, 0, storage, deleteList);
    }
    const std::string bytes = writer.Build();
    if (!engine::Files::WriteAllAtomic(output, bytes)) {
        err << "juxpack: cannot write " << output.string() << "\n";
        return kExitFailed;
    }
    out << "juxpack: " << output.string() << ": " << writer.Count() << " entries, " << bytes.size() << " bytes\n";
    return kExitOk;
}

int JuxPack::PackBundle(const fs::path& input, const fs::path& output, const Options& options, std::ostream& out,
                        std::ostream& err) {
    std::error_code ec;
    if (!fs::is_directory(input, ec)) {
        err << "juxpack: " << input.string() << " is not a directory\n";
        return kExitFailed;
    }
    std::vector<std::pair<std::string, std::string>> assets;
    std::map<std::string, std::string> seen;
    for (fs::recursive_directory_iterator it(input, ec), end; !ec && it != end; it.increment(ec)) {
        // Directories and special files are passed over without a warning here.
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().lexically_relative(input).generic_string();
        // Names keep their extensions, so "a.tpl" and "a.png" can both go in. The first clash ends
        // the run, while Pack reports them all.
        const auto [at, added] = seen.emplace(Jux3Format::FoldCase(name), name);
        if (!added) {
            err << "juxpack: refused " << name << ": the name of " << at->second << ", ignoring case\n";
            return kExitRefused;
        }
        const std::optional<std::string> content = engine::Files::ReadAll(it->path());
        if (!content) {
            err << "juxpack: cannot read " << it->path().string() << "\n";
            return kExitFailed;
        }
        assets.emplace_back(name, *content);
    }
    if (ec) {
        err << "juxpack: cannot walk " << input.string() << ": " << ec.message() << "\n";
        return kExitFailed;
    }
    // Pairs are compared by name first, and since the names are unique the contents never decide
    // the order.
    std::sort(assets.begin(), assets.end());
    std::string bytes;
    // Only an invalid argument counts as a refusal; other exceptions go on to Run and end as
    // kExitFailed.
    try {
        bytes = Jux3BundleArchive::Build(assets, options.mainAsset, options.storage == Storage::Deflate);
    } catch (const std::invalid_argument& e) {
        err << "juxpack: refused: " << e.what() << "\n";
        return kExitRefused;
    }
    if (!engine::Files::WriteAllAtomic(output, bytes)) {
        err << "juxpack: cannot write " << output.string() << "\n";
        return kExitFailed;
    }
    out << "juxpack: " << output.string() << ": bundle of " << assets.size() << " assets, " << bytes.size()
        << " bytes\n";
    return kExitOk;
}

int JuxPack::List(const fs::path& path, std::ostream& out, std::ostream& err) {
    std::string why;
    const auto package = Jux3Package::Open(path, why);
    if (!package) {
        err << "juxpack: " << path.string() << ": " << why << "\n";
        return kExitFailed;
    }
    out << path.string() << ": " << package->Count() << " entries, base " << package->base() << ", "
        << package->packageSize() << " bytes\n";
    char line[128];
    // The fixed columns take 54 characters at their least widths and go through the buffer. The
    // name is streamed separately, so a long one is not cut off.
    for (std::size_t i = 0; i < package->Count(); ++i) {
        const Jux3Entry& e = package->Entry(i);
        const std::string type = std::string(FileTypeName(e.kind)) + "/" + LoadTypeName(e.loadType());
        std::snprintf(line, sizeof line, "%6zu  0x%02x  %-18s %-8s %10u  ", i, static_cast<unsigned>(e.kind),
                      type.c_str(), StorageName(e.storage), static_cast<unsigned>(e.size));
        out << line << package->Name(i) << "\n";
    }
    return kExitOk;
}

}  // namespace jux
