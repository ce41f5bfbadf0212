/*
 * Parses the two places where a request carries fields: the query of its target and a multipart
 * body. Both are split on their raw separators first, and only the target's pieces are
 * percent-decoded, while part contents are copied byte for byte. The results are filled in as
 * parsing goes on, so after a false return they may hold a part of the input and must not be used.
 */
#include "server/HttpForm.h"

namespace
{
constexpr std::size_t sMaxFields = 16;
constexpr std::size_t sMaxParts = 8;

int sHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes in one pass, so "%2541" gives "%41" and not "A". plusIsSpace is for query fields; in a
// path a '+' stays itself.
bool sPercentDecode(const std::string& text, bool plusIsSpace, std::string* out)
{
    out->clear();
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%')
        {
            // An escape cut off by the end of the text counts as a bad digit and fails the whole
            // text.
            const int high = i + 1 < text.size() ? sHexValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? sHexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            // For "%2F" this is 2 * 16 + 15 = 47, the slash.
            out->push_back(static_cast<char>(high * 16 + low));
            i += 2;
        }
        else
            out->push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
    }
    return true;
}

// The value of parameter key="..." (or key=token) in a header's value; empty when none.
std::string sParameter(const std::string& header, const std::string& key)
{
    std::size_t at = 0;
    while ((at = header.find(key + "=", at)) != std::string::npos)
    {
        // A whole parameter name: at the start or after ';' or a space.
        if (at == 0 || header[at - 1] == ';' || header[at - 1] == ' ')
            break;
        // The match was the tail of a longer name, as "name=" is within "filename=", so the search
        // goes on one character later.
        ++at;
    }
    if (at == std::string::npos)
        return "";
    std::size_t start = at + key.size() + 1;
    if (start < header.size() && header[start] == '"')
    {
        // The value ends at the next quote; a backslash before it has no special meaning.
        const std::size_t end = header.find('"', start + 1);
        return end == std::string::npos ? "" : header.substr(start + 1, end - start - 1);
    }
    const std::size_t end = header.find_first_of("; ", start);
    return header.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

bool ParseTarget(const std::string& target, std::string* path, std::map<std::string, std::string>* query)
{
    if (target.empty() || target[0] != '/')
        return false;
    const std::size_t mark = target.find('?');
    // The split at '?' comes before decoding, so an escaped "%3F" stays part of the path.
    if (!sPercentDecode(target.substr(0, mark), false, path))
        return false;
    query->clear();
    if (mark == std::string::npos)
        return true;
    const std::string rest = target.substr(mark + 1);
    std::size_t start = 0;
    // start may equal the size after a trailing '&', which gives an empty field that is skipped.
    // For "a=1&b" start goes 0, 4, 6, and 6 > 5 ends the loop.
    while (start <= rest.size())
    {
        std::size_t end = rest.find('&', start);
        if (end == std::string::npos)
            end = rest.size();
        const std::string field = rest.substr(start, end - start);
        if (!field.empty())
        {
            // Counts distinct names, since a repeated name overwrites its earlier value. Once 16
            // are stored, another non-empty field fails, even a repeated one.
            if (query->size() >= sMaxFields)
                return false;
            // Only the first '=' divides: "a=b=c" gives a the value "b=c", and a field without '='
            // gets an empty value.
            const std::size_t equals = field.find('=');
            std::string key, value;
            if (!sPercentDecode(field.substr(0, equals), true, &key) ||
                !sPercentDecode(equals == std::string::npos ? "" : field.substr(equals + 1), true, &value))
                return false;
            (*query)[key] = value;
        }
        start = end + 1;
    }
    return true;
}

bool ParseMultipart(const std::string& contentType, const std::string& body,
                    std::map<std::string, std::string>* fields, std::string* why)
{
    fields->clear();
    if (contentType.rfind("multipart/form-data", 0) != 0)
    {
        *why = "the body is not multipart/form-data";
        return false;
    }
    const std::string boundary = sParameter(contentType, "boundary");
    // 70 characters is the longest boundary that the MIME standard allows.
    if (boundary.empty() || boundary.size() > 70)
    {
        *why = "the form has no boundary";
        return false;
    }
    const std::string delimiter = "--" + boundary;
    // Anything before the first delimiter is skipped.
    std::size_t at = body.find(delimiter);
    if (at == std::string::npos)
    {
        *why = "the form has no parts";
        return false;
    }
    // At the top of each pass, at is the index of a delimiter's first dash. What follows the
    // delimiter decides: "--" ends the form, a line break starts another part.
    for (std::size_t parts = 0;; ++parts)
    {
        at += delimiter.size();
        if (body.compare(at, 2, "--") == 0)
            return true; // the closing delimiter
        // The closing delimiter was tested first, so a form of exactly 8 parts passes and a ninth
        // part is refused.
        if (parts >= sMaxParts || body.compare(at, 2, "\r\n") != 0)
        {
            *why = parts >= sMaxParts ? "the form has too many parts" : "the form is malformed";
            return false;
        }
        at += 2;
        const std::size_t headersEnd = body.find("\r\n\r\n", at);
        // The line break before a delimiter belongs to the delimiter, so it is not counted in the
        // part's content.
        const std::size_t next = body.find("\r\n" + delimiter, at);
        // A blank line found beyond the next delimiter belongs to a later part, so this one has no
        // end to its headers.
        if (headersEnd == std::string::npos || next == std::string::npos || headersEnd > next)
        {
            *why = "the form is malformed";
            return false;
        }
        const std::string headers = body.substr(at, headersEnd - at);
        std::string disposition;
        std::size_t line = 0;
        while (line < headers.size())
        {
            std::size_t end = headers.find("\r\n", line);
            if (end == std::string::npos)
                end = headers.size();
            const std::string header = headers.substr(line, end - line);
            std::string key = header.substr(0, header.find(':'));
            // Header names are case-insensitive, so they are compared in lower case.
            for (char& c : key)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (key == "content-disposition")
                disposition = header.substr(key.size() + 1);
            line = end + 2;
        }
        const std::string name = sParameter(disposition, "name");
        if (disposition.find("form-data") == std::string::npos || name.empty())
        {
            *why = "a part of the form has no name";
            return false;
        }
        // Unlike a query, a form that repeats a name is refused, so no value silently replaces
        // another.
        if (fields->count(name) != 0)
        {
            *why = "the form names a field twice";
            return false;
        }
        (*fields)[name] = body.substr(headersEnd + 4, next - headersEnd - 4);
        // Steps over the line break to the delimiter's dashes, as the next pass expects.
        at = next + 2;
    }
}
