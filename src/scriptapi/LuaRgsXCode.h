// The constants-file reader: a small C-like text of define lines and enum blocks read into
// a script table as name to number (docs/constants-format.md).
//
//   #define A 3            // A = 3
//   #define B A + 2 - 1    // B = 4 (a plus or minus is the sign of the next term)
//   enum Tag { X, Y = 10, Z };   // X = 0, Y = 10, Z = 11; the tag is not stored
//
// Parse scans the whole text into tokens, then evaluates every statement. A syntax error
// is logged as an error and raised as a std::runtime_error with one of the texts
// "unknown comment format.", "bad format.", "missing token.", "bad enum value name.",
// "bad enum", "bad value token.", "dup name.", "bad token." (no line number). A term that
// names a constant not defined earlier fails with the lookup's own error
// (std::out_of_range). Register then raw-sets every constant into a script table; the
// caller registers only after a successful parse, so nothing of a failed read reaches a
// table.
//
// Scanning works on the text's bytes: every character the reader knows is ASCII and every
// other character (among them each byte of a multi-byte UTF-8 sequence) is skipped, so a
// byte scan finds the same tokens as a scan of the decoded characters.
//
// One reader per file, used once and dropped. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LuaRgsTableX;

namespace DovaZur {

class LuaRgsXCode {
public:
    enum class TokenType : std::int32_t {
        None = 0,  // the end of the text
        Define = 1,
        Enum = 2,
        Name = 3,
        Digit = 4,
        Eq = 5,
        Add = 6,
        Sub = 7,
        Mul = 8,
        Div = 9,
        Semi = 10,
        Comma = 11,
        LCurly = 12,
        RCurly = 13,
    };

    struct TokenData {
        TokenType mType = TokenType::None;
        double mValue = 0;      // a Digit's value
        std::string mName;      // a Name's text
        std::int32_t mTxtLine = 0;
    };

    LuaRgsXCode();

    // Reads the text into the constants; throws on a syntax error (after logging it).
    void Parse(std::string_view text);
    // Raw-sets every constant read into the table; the stack ends where it was, also when
    // a step fails.
    void Register(const LuaRgsTableX& table) const;

    // What has been read so far.
    const std::unordered_map<std::string, double>& Values() const { return m_kValues; }
    const std::vector<TokenData>& Tokens() const { return m_Tokens; }

private:
    // Logs the text as an error and throws it.
    [[noreturn]] static void Fail(const char* text);

    // Scanning.
    void Scan();
    void AddToken(TokenType type);
    void LineEnd(char c);
    void SkipLineComment();
    void SkipBlockComment();
    void ScanName();
    void ScanNumber();

    // Evaluation.
    void Evaluate();
    void ReadDefine();
    void ReadEnum();
    double ReadExpression(bool enumMode);
    double ReadTerm();
    const TokenData& Peek() const { return m_Tokens[static_cast<std::size_t>(m_TokenPos)]; }
    void Store(const std::string& name, double value);

    std::string mStrData;
    std::int32_t mTxtPos = 0;
    std::int32_t mTxtEnd = 0;
    std::int32_t mTxtLine = 1;

    std::int32_t m_TokenPos = 0;
    std::int32_t m_TokenEnd = 0;
    double m_EnumValue = 0;

    // The tokens in text order, the last a None; read by index once scanning ends.
    std::vector<TokenData> m_Tokens;
    std::unordered_map<std::string, double> m_kValues;
};

}  // namespace DovaZur
