/*
 * Turns a text of define lines and enum blocks into name and number pairs in two passes. Parse
 * copies the text, then Scan walks it by mTxtPos, appending to m_Tokens and closing the list with
 * a None token. Evaluate walks those tokens by m_TokenPos through ReadDefine and ReadEnum, which
 * get their values from ReadExpression and ReadTerm and put them in m_kValues through Store. Terms
 * look up names in that same map, so statements take effect in text order. Register belongs after
 * a finished Parse, since it copies whatever the map holds at that moment.
 */
#include "scriptapi/LuaRgsXCode.h"

#include <limits>
#include <stdexcept>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaRgsTableX.h"

namespace DovaZur {

namespace {

constexpr std::size_t kTokenCapacity = 4000;
constexpr std::size_t kValueCapacity = 2000;

// Plain range tests keep these classes to ASCII whatever the locale, and a byte of 0x80 or more
// fails them whether char is signed or not.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// The value of a hexadecimal digit, or -1.
int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The accumulator wraps at 32 bits: the digits are gathered unsigned and the result read as
// the signed integer of the same bits.
double WrappedValue(std::uint32_t bits) { return static_cast<double>(static_cast<std::int32_t>(bits)); }

}  // namespace

LuaRgsXCode::LuaRgsXCode() {
    m_Tokens.reserve(kTokenCapacity);
    m_kValues.reserve(kValueCapacity);
}

void LuaRgsXCode::Fail(const char* text) {
    FWDebugUtil::LogError(text);
    throw std::runtime_error(text);
}

void LuaRgsXCode::Parse(std::string_view text) {
    // Positions are signed 32-bit integers, so a longer text could not be indexed; the check comes
    // before any member changes.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("constants text too long");
    // The copy lets the caller's text go away after the call. m_kValues is not cleared here, so
    // names left by an earlier Parse would count as duplicates.
    mStrData.assign(text);
    mTxtPos = 0;
    mTxtEnd = static_cast<std::int32_t>(mStrData.size());
    mTxtLine = 1;
    m_Tokens.clear();
    Scan();
    m_TokenPos = 0;
    m_TokenEnd = static_cast<std::int32_t>(m_Tokens.size());
    Evaluate();
}

void LuaRgsXCode::Register(const LuaRgsTableX& table) const {
    LuaRgsTableX::GuardL guard = table.MakeGuard();
    lua_State* L = LuaToAddonMgr::m_L;
    for (const auto& [name, value] : m_kValues) {
        lua_pushlstring(L, name.data(), name.size());
        lua_pushnumber(L, value);
        // Index -3 is the table, with key and value above it; rawset pops both and leaves the
        // table on top for the next round.
        lua_rawset(L, -3);
    }
}

// ---- scanning ----

void LuaRgsXCode::AddToken(TokenType type) {
    TokenData token;
    token.mType = type;
    token.mTxtLine = mTxtLine;
    m_Tokens.push_back(std::move(token));
}

// c is LF or CR at mTxtPos: one line end, CR LF included.
void LuaRgsXCode::LineEnd(char c) {
    ++mTxtPos;
    // The LF of a CR LF pair is taken here, otherwise the scan would meet it on its own and count
    // the line twice.
    if (c == '\r' && mTxtPos < mTxtEnd && mStrData[static_cast<std::size_t>(mTxtPos)] == '\n') ++mTxtPos;
    ++mTxtLine;
}

void LuaRgsXCode::SkipLineComment() {
    mTxtPos += 2;
    while (mTxtPos < mTxtEnd) {
        const char c = mStrData[static_cast<std::size_t>(mTxtPos)];
        if (c == '\n' || c == '\r') return;  // the line end is counted by the scan
        ++mTxtPos;
    }
}

void LuaRgsXCode::SkipBlockComment() {
    // Both opening characters are passed first, so the opening star cannot also close the comment
    // when a slash follows it directly.
    mTxtPos += 2;
    for (;;) {
        if (mTxtPos >= mTxtEnd) Fail("unknown comment format.");
        const char c = mStrData[static_cast<std::size_t>(mTxtPos)];
        if (c == '\0') Fail("unknown comment format.");
        if (c == '\n' || c == '\r') {
            LineEnd(c);
            continue;
        }
        if (c == '*' && mTxtPos + 1 < mTxtEnd && mStrData[static_cast<std::size_t>(mTxtPos + 1)] == '/') {
            mTxtPos += 2;
            return;
        }
        ++mTxtPos;
    }
}

void LuaRgsXCode::ScanName() {
    const std::int32_t start = mTxtPos;
    while (mTxtPos < mTxtEnd && IsNameChar(mStrData[static_cast<std::size_t>(mTxtPos)])) ++mTxtPos;
    std::string_view name(mStrData.data() + start, static_cast<std::size_t>(mTxtPos - start));
    // Any name beginning with "enum" is the keyword, so long as more text follows it.
    if (name.size() >= 4 && name.substr(0, 4) == "enum" && mTxtPos < mTxtEnd) {
        AddToken(TokenType::Enum);
        return;
    }
    AddToken(TokenType::Name);
    m_Tokens.back().mName.assign(name);
}

// The digits build up modulo 2^32 and become signed at the end: 0xFFFFFFFF gives -1 and 4294967297
// gives 1. A minus is not part of the number; it is a Sub token that ReadTerm applies.
void LuaRgsXCode::ScanNumber() {
    std::uint32_t bits = 0;
    if (mStrData[static_cast<std::size_t>(mTxtPos)] == '0' && mTxtPos + 1 < mTxtEnd &&
        mStrData[static_cast<std::size_t>(mTxtPos + 1)] == 'x') {
        mTxtPos += 2;
        int digit = 0;
        while (mTxtPos < mTxtEnd && (digit = HexValue(mStrData[static_cast<std::size_t>(mTxtPos)])) >= 0) {
            bits = bits * 16u + static_cast<std::uint32_t>(digit);
            ++mTxtPos;
        }
    } else {
        while (mTxtPos < mTxtEnd && IsDigit(mStrData[static_cast<std::size_t>(mTxtPos)])) {
            bits = bits * 10u + static_cast<std::uint32_t>(mStrData[static_cast<std::size_t>(mTxtPos)] - '0');
            ++mTxtPos;
        }
        if (mTxtPos < mTxtEnd) {
            const char suffix = mStrData[static_cast<std::size_t>(mTxtPos)];
            if (suffix == 'L' || suffix == 'U' || suffix == 'f') ++mTxtPos;
        }
    }
    AddToken(TokenType::Digit);
    m_Tokens.back().mValue = WrappedValue(bits);
}

void LuaRgsXCode::Scan() {
    while (mTxtPos < mTxtEnd) {
        const char c = mStrData[static_cast<std::size_t>(mTxtPos)];
        // At the last character a zero byte stands for the missing one, so neither comment test
        // can match.
        const char next = mTxtPos + 1 < mTxtEnd ? mStrData[static_cast<std::size_t>(mTxtPos + 1)] : '\0';
        switch (c) {
            case ' ':
            case '\t': ++mTxtPos; continue;
            case '\n':
            case '\r': LineEnd(c); continue;
            case '/':
                if (next == '/') {
                    SkipLineComment();
                    continue;
                }
                if (next == '*') {
                    SkipBlockComment();
                    continue;
                }
                AddToken(TokenType::Div);
                ++mTxtPos;
                continue;
            case '#':
                if (std::string_view(mStrData).substr(static_cast<std::size_t>(mTxtPos) + 1, 6) != "define")
                    Fail("bad format.");
                AddToken(TokenType::Define);
                mTxtPos += 7;
                continue;
            case '=': AddToken(TokenType::Eq); ++mTxtPos; continue;
            case '+': AddToken(TokenType::Add); ++mTxtPos; continue;
            case '-': AddToken(TokenType::Sub); ++mTxtPos; continue;
            case '*': AddToken(TokenType::Mul); ++mTxtPos; continue;
            case ';': AddToken(TokenType::Semi); ++mTxtPos; continue;
            case ',': AddToken(TokenType::Comma); ++mTxtPos; continue;
            case '{': AddToken(TokenType::LCurly); ++mTxtPos; continue;
            case '}': AddToken(TokenType::RCurly); ++mTxtPos; continue;
            default: break;
        }
        if (IsLetter(c) || c == '_')
            ScanName();
        else if (IsDigit(c))
            ScanNumber();
        else
            ++mTxtPos;  // every other character is skipped
    }
    // Evaluation stops or fails at this None. Peek has no bounds check, so the readers may step
    // only over tokens they have already found to be of another type.
    AddToken(TokenType::None);
}

// ---- evaluation ----

void LuaRgsXCode::Store(const std::string& name, double value) {
    // emplace leaves an existing entry alone and reports it, so the first value stays when a name
    // comes twice.
    if (!m_kValues.emplace(name, value).second) Fail("dup name.");
}

void LuaRgsXCode::Evaluate() {
    for (;;) {
        switch (Peek().mType) {
            case TokenType::Define: ReadDefine(); break;
            case TokenType::Enum: ReadEnum(); break;
            case TokenType::None: return;
            default: Fail("bad token.");
        }
    }
}

void LuaRgsXCode::ReadDefine() {
    ++m_TokenPos;
    if (Peek().mType != TokenType::Name) Fail("missing token.");
    // The reference holds through the expression because evaluation does not change m_Tokens.
    const std::string& name = Peek().mName;
    ++m_TokenPos;
    const double value = ReadExpression(false);
    if (Peek().mType == TokenType::Comma) ++m_TokenPos;
    // Stored only after the expression is read, so a define that uses its own new name fails the
    // lookup in ReadTerm.
    Store(name, value);
}

void LuaRgsXCode::ReadEnum() {
    ++m_TokenPos;
    if (Peek().mType == TokenType::Name) ++m_TokenPos;  // the tag
    if (Peek().mType != TokenType::LCurly) Fail("missing token.");
    ++m_TokenPos;
    m_EnumValue = 0;
    for (;;) {
        // Testing for the brace at the top of each round admits an empty block and a comma after
        // the last value.
        if (Peek().mType == TokenType::RCurly) {
            ++m_TokenPos;
            if (Peek().mType != TokenType::Semi) Fail("missing token.");
            ++m_TokenPos;
            return;
        }
        if (Peek().mType != TokenType::Name) Fail("bad enum value name.");
        const std::string& name = Peek().mName;
        ++m_TokenPos;
        switch (Peek().mType) {
            case TokenType::Eq: {
                ++m_TokenPos;
                const double value = ReadExpression(true);
                if (Peek().mType == TokenType::Comma) ++m_TokenPos;
                Store(name, value);
                // An explicit value moves the count: after P = 5, a plain Q gets 6 and leaves
                // m_EnumValue at 7.
                m_EnumValue = value + 1;
                break;
            }
            case TokenType::Comma:
            case TokenType::RCurly:
                if (Peek().mType == TokenType::Comma) ++m_TokenPos;
                Store(name, m_EnumValue);
                m_EnumValue += 1;
                if (Peek().mType == TokenType::Comma) ++m_TokenPos;
                break;
            default: Fail("bad enum");
        }
    }
}

// Sums signed terms as doubles: 5 - 2 + 1 adds 5, then -2, then 1, giving 4. No operator is
// consumed here, because ReadTerm takes the sign as part of its term. Line ends leave no token, so
// a define continues on the next line when that begins with a plus or minus.
double LuaRgsXCode::ReadExpression(bool enumMode) {
    double value = 0;
    for (;;) {
        value += ReadTerm();
        const TokenType next = Peek().mType;
        if (enumMode) {
            // An enum value runs up to a comma or the brace. Anything else goes back to ReadTerm,
            // which fails on a token that starts no term, the None included.
            if (next == TokenType::Comma || next == TokenType::RCurly) return value;
        } else if (next != TokenType::Add && next != TokenType::Sub) {
            return value;
        }
    }
}

double LuaRgsXCode::ReadTerm() {
    const TokenData* token = &Peek();
    double sign = 1;
    if (token->mType == TokenType::Add || token->mType == TokenType::Sub) {
        if (token->mType == TokenType::Sub) sign = -1;
        ++m_TokenPos;
        token = &Peek();
    }
    switch (token->mType) {
        case TokenType::Digit: ++m_TokenPos; return sign * token->mValue;
        case TokenType::Name: {
            const auto it = m_kValues.find(token->mName);
            // The lookup sees only constants stored so far and throws directly, so Fail does not
            // log this error.
            if (it == m_kValues.end())
                throw std::out_of_range("The given key '" + token->mName + "' was not present in the dictionary.");
            ++m_TokenPos;
            return sign * it->second;
        }
        default: Fail("bad value token.");
    }
}

}  // namespace DovaZur
