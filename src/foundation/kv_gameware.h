// The static utility class of the low-level kv_ layer: one wall-clock seconds counter, the
// storage root and the application package path, directory and file helpers below the
// storage root, bytes and text, text compression for scripts (zlib, then Base64), parsers
// of separated number lists, time formatters, a text command interpreter, and the data
// files with the account list kept on top of them.
//
// Every file and directory name given to this class is relative to the storage root (the
// persistent data path) and is confined to it: an absolute name, or one that climbs out
// with "..", is refused. Everything the class writes is written whole (a reader sees the
// old content or the new one).
//
// Time: GetCurTime reads the engine's wall clock (the virtual clock in headless runs) as
// local calendar time, honouring TZ, and counts whole seconds from 1970-01-01 08:00 of that
// calendar. On a device at GMT+8 it is the Unix time; elsewhere the Unix time plus the
// device's offset from GMT+8. Callers use only differences of readings.
//
// Data files (WriteFile / ReadFile): the text's UTF-8 bytes, optionally as one zlib stream,
// optionally enciphered over exactly those bytes with the nibble cipher (kv_csm::encode2)
// under the data-file key szKey. The writer and the reader pass the same two flags. The
// key is a setting (default TARVEL_DATA_FILE_KEY at build time) and is never logged.
//
// doStrCmd reaches the outside only through seams that the program fills: "url" and "qrl"
// hand http(s) addresses to the URL launcher (default: the system browser through
// "xdg-open", started without a shell); "cmd" reaches only message targets registered as
// reachable by it; "apicmd" reaches the activity bridge's do_cmd only with the commands
// registered for it.
//
// Static, main thread only; nothing here is locked.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "foundation/kv_gameware_net.h"

#ifndef TARVEL_DATA_FILE_KEY
#define TARVEL_DATA_FILE_KEY "k3vormtalq8"
#endif

namespace engine {
class SceneObject;
}

// The device ids, the language and the network probes are kv_gameware_net's, taken over
// by derivation (kv_gameware::GetCurLang is kv_gameware_net::GetCurLang).
class kv_gameware : public kv_gameware_net {
public:
    using Bytes = std::vector<std::uint8_t>;
    using DateTime = std::chrono::local_time<std::chrono::milliseconds>;

    // ---- Static state -------------------------------------------------------------------
    // Seconds added to every GetCurTime reading (server time over device time); 0, and
    // nothing changes it.
    static inline std::int32_t nSvrTimeDiff = 0;
    // The device's offset from GMT+8 in seconds, set by GetTimeZoneDiffFromGMT8.
    static inline std::int32_t nLocalTimeDiff = 0;
    // The key of the data-file cipher; never logged.
    static constexpr std::string_view DefaultDataFileKey = TARVEL_DATA_FILE_KEY;
    static inline std::string szKey{DefaultDataFileKey};
    // Client kind; nothing reads it.
    static inline std::int32_t clienttype = 1;
    // The account-file field separator, as a regular expression and as itself.
    static constexpr std::string_view m_tag_regex = "##\\|sa_ri\\|##";
    static constexpr std::string_view m_tag = "##|sa_ri|##";
    // The remembered accounts, most recent first; none until ReadAcct.
    static inline std::optional<std::vector<std::vector<std::string>>> m_acct;
    // The application package path, set by the root component when it is created. On this
    // platform the application package is the content directory (engine::Application::
    // dataPath(), the same as Plumo::AssetBundleUri::dataPath()); there is no "base.apk"
    // file. Empty until set.
    static std::string dataPath;

    // ---- Time ---------------------------------------------------------------------------
    // Whole seconds from 1970-01-01 08:00:00 to dt, both plain calendar values, truncated
    // toward zero (and wrapped to 32 bits like the platform's integer conversion).
    static std::int32_t DateTimeToInt(DateTime dt);
    // The wall clock now as local and as UTC calendar values.
    static DateTime LocalNow();
    static DateTime UtcNow();
    // The local calendar value of an instant given in milliseconds since the Unix epoch.
    static DateTime LocalOfUnixMilliseconds(std::int64_t unixMilliseconds);
    // dt as "yyyy-MM-dd HH:mm:ss".
    static std::string DateTimeToText(DateTime dt);
    static std::int32_t GetCurTime();
    // Sets nLocalTimeDiff to the device's offset from GMT+8 in seconds (negative west of
    // GMT+8) and returns it. Local and UTC come from one clock reading.
    static std::int32_t GetTimeZoneDiffFromGMT8();
    // The local hour and minute at which a new day begins in GMT+8; m carries the sign of
    // nLocalTimeDiff (UTC+5:30 gives 22, -30).
    static void GetDailyResetTick(std::int32_t& h, std::int32_t& m);
    // 1970-01-01 00:00:00 + (n + nLocalTimeDiff + 28800) s as "MM-dd HH:mm", "HH:mm",
    // "yyyy-MM-dd HH:mm" and "yyyy-MM-dd".
    static std::string TimeIntToStr(std::int32_t n);
    static std::string HM_TimeIntToStr(std::int32_t n);
    static std::string HMS_TimeIntToStr(std::int32_t n);
    static std::string YMD_TimeIntToStr(std::int32_t n);

    // ---- Paths --------------------------------------------------------------------------
    // The persistent data path followed by "/".
    static std::string GetCachePath();
    // The full path of a name under the storage root; none (logged) for a name that is
    // empty, absolute or climbs out of the root.
    static std::optional<std::string> CachePathOf(std::string_view name);
    // path when the directory exists or was made (with missing parents); none when making
    // it failed or the path lies outside the storage root (a relative path is taken under
    // the root, an absolute one must lie inside it). The path is returned as given.
    static std::optional<std::string> EnsureExistsPath(std::string_view path);
    // Make "user", or the language directory n, under the storage root. A creation error
    // or a refused name reaches the caller as an exception.
    static void EnsureUserPath();
    static void EnsureLangPath(std::string_view n);
    static bool CacheFileIsExists(std::string_view file);
    // Copies a file under the storage root over another; true on success. Any failure is
    // logged as the note "Copy from:{0}, to:{1} FAIL! ,{2}" and gives false.
    static bool CopyCacheFile(std::string_view from, std::string_view to);
    static bool isPC() { return false; }

    // ---- Bytes and text -----------------------------------------------------------------
    static Bytes StrToBytes(std::string_view text);
    // As StrToBytes; an empty text gives zero bytes.
    static Bytes SafeStrToBytes(std::string_view text);
    // The bytes before the first zero byte.
    static Bytes StrAdd0(std::span<const std::uint8_t> bytes);
    // UTF-8 decoding that stops at the first zero byte; ill-formed sequences become U+FFFD,
    // so the text is always valid UTF-8.
    static std::string BytesToStr(std::span<const std::uint8_t> bytes);
    // Base64 of the zlib stream (default level) of the text's UTF-8 bytes. The empty text
    // when the deflate cannot complete, which is logged as an error.
    static std::string StrCompress(std::string_view text);
    // The text StrCompress made. Throws std::invalid_argument for a text that is not
    // Base64; the empty text for data that are not one complete zlib stream, or whose plain
    // size passes kv_zlib::kMaxPlainSize (64 MiB).
    static std::string StrUncompress(std::string_view text);

    // ---- Field lists --------------------------------------------------------------------
    // "0" for the empty text, else the text.
    static std::string cast_0(std::string_view text);
    // s split at "*" (the _dot forms at ","); an empty s gives an empty array. Number
    // pieces: an empty piece reads 0; a piece that is not a number throws
    // std::invalid_argument. load_float drops the first and last character of a piece
    // that begins with "(".
    static std::vector<std::int32_t> load_int(std::string_view s);
    static std::vector<std::int32_t> load_int_dot(std::string_view s);
    static std::vector<std::string> load_string(std::string_view s);
    static std::vector<std::string> load_string_dot(std::string_view s);
    static std::vector<float> load_float(std::string_view s);
    // f cut toward zero to n decimals, in double precision.
    static float FixFloat(float f, std::int32_t n);
    static engine::Vector3 FixVector3(engine::Vector3 v, std::int32_t n);
    // Every UTF-8 byte as "%" and two lower-case hexadecimal digits.
    static std::string UrlEncode(std::string_view text);
    // Whether the whole text is one or more ASCII letters and digits.
    static bool IsNumOrLetter(std::string_view text);

    // ---- Commands -----------------------------------------------------------------------
    // Runs one text command "<verb> <rest>": url, qrl, msg, warnwin, cmd, apicmd, share.
    // A refused address or an unregistered target is logged as a warning and does nothing.
    static void doStrCmd(std::string_view str);
    // Finds the active scene object of that name (a name with "/" is a path from a root)
    // and invokes the message target registered for (obj_name, method_name) on it with data.
    // Nothing when no active object has that name; a warning when it has no such target.
    static void SendMessage(std::string_view obj_name, std::string_view method_name,
                            const std::optional<std::string>& data);
    // Hooks for system windows; they do nothing in this system.
    static void ShowWarnWindow(std::string_view content);
    static void ShowWin(std::string_view winname);
    static void ShowQuitWindow(std::string_view content, const std::function<void()>& quit);
    static void ShowURLWindow(std::string_view content, std::string_view closeText, const std::function<void()>& close,
                              std::string_view urlText, std::string_view url, std::string_view title);

    // Seams of the commands.
    // Opens an address in the system's browser; true when the launch started.
    using UrlLauncher = std::function<bool(const std::string& url)>;
    // An empty function restores the default (OpenSystemBrowser).
    static void SetUrlLauncher(UrlLauncher launcher);
    // Starts "xdg-open URL" detached, without a shell; true when the program started.
    static bool OpenSystemBrowser(const std::string& url);
    // "http://" or "https://" (scheme in any case) followed by a host, with no white space
    // or control character anywhere.
    static bool IsWebUrl(std::string_view url);

    // A method of a scene object's components reached by SendMessage: called with the
    // object found and the data (none allowed).
    using MessageHandler = std::function<void(engine::SceneObject& target, const std::optional<std::string>& data)>;
    // Registers (or replaces) the target; "cmd" reaches it only when reachableByCmd.
    static void RegisterMessageTarget(std::string obj_name, std::string method_name, MessageHandler handler,
                                      bool reachableByCmd = false);
    static void UnregisterMessageTarget(std::string_view obj_name, std::string_view method_name);

    // The activity commands that "apicmd" may reach; it passes them to the bridge's do_cmd
    // (kv_gameware_net::ActivitySeam::DoCmd). None at start: the activity bridge registers
    // the commands it knows.
    static void RegisterApiCmd(std::string command);
    static void UnregisterApiCmd(std::string_view command);
    static bool IsApiCmd(std::string_view command);

    // Forgets every message target and activity command and restores the default launcher.
    static void ResetCommandSeams();

    // ---- Data files ---------------------------------------------------------------------
    // Writes the text in the form the flags choose, replacing the file whole. The
    // directories must exist. False (logged, file untouched) when the deflate cannot
    // complete or the key is empty; a refused name or a file-system error (missing
    // directory, no space) throws std::runtime_error with the file untouched.
    static bool WriteFile(std::string_view Filename, std::string_view text, bool compress, bool cipher);
    // The text of a file written with the same flags; the empty text when the file does
    // not exist (nothing is created), the name is refused, or the bytes do not decode
    // (a stream that does not inflate, or inflates past 64 MiB). Another key or other flags
    // read as unreadable text or the empty text, never as an error.
    static std::string ReadFile(std::string_view Filename, bool compress, bool cipher);
    // Enciphers (encrypt) or deciphers buf in place under szKey, starting from the stored
    // tables and a fresh copy of the key every time. Empty data are left alone. False
    // (logged, buf unchanged) when the key is empty.
    static bool Cipher(Bytes& buf, bool encrypt);
    // Deletes the file; nothing when it does not exist.
    static void DeleteFile(std::string_view Filename);
    // Replaces the file whole with buf; errors as for WriteFile.
    static void WriteAllBytes(std::string_view Filename, std::span<const std::uint8_t> buf);
    // buf = the plain bytes of the zlib stream in srcData; false when the stream does not
    // measure (incomplete, corrupt, empty plain text, past 64 MiB) or does not inflate to
    // the measured size.
    static bool json_decompress(std::span<const std::uint8_t> srcData, Bytes& buf);

    // Makes m_acct afresh from "user/acct.txt" (the guest file "user/guest.txt" is read when
    // the list is empty, but nothing of it enters the list).
    static void ReadAcct();
    // "user/guest.txt": writes acct followed by m_tag, or nothing for an empty acct.
    // "user/acct.txt": puts [acct, pass] at the front of m_acct (replacing the entry of the
    // same name), keeps the first 3 and writes them. Reads the list first when ReadAcct has
    // not run. Any other path, or an acct or pass that holds the separator m_tag or a line
    // break, writes nothing and gives false (logged without the texts). Errors of WriteFile
    // reach the caller.
    static bool WriteAcct(std::string_view path, std::string_view acct, std::string_view pass);
};
