/*
 * Checks a file against a minisign signature using libsodium's Ed25519. verifyFile parses the
 * public key and the four-line signature text and requires both to carry the same key ID. It then
 * verifies the file's signature: over the BLAKE2b-512 hash of the file for "ED", over the whole
 * content for "Ed". Finally it verifies the global signature over that signature followed by the
 * trusted comment. Any parse, read or check failure returns false.
 */
#include "ReleaseSignature.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <sodium.h>

namespace ReleaseSignature {

namespace {

const QByteArray kUntrustedPrefix("untrusted comment: ");
const QByteArray kTrustedPrefix("trusted comment: ");
// A decoded key or signature line holds 2 algorithm bytes, then 8 key ID bytes, then the key or
// signature itself.
constexpr int kAlgorithmBytes = 2;
constexpr int kKeyIdBytes = 8;

bool sodiumReady() {
    // sodium_init runs once per process. It returns 0 on first success and 1 when already
    // initialised, both accepted here, and -1 on failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Strict base64: a line with anything else in it is damaged, not shortened.
std::optional<QByteArray> decodeBase64(const QByteArray &line) {
    const auto result = QByteArray::fromBase64Encoding(line, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return result.decoded;
}

// The lines of a minisign file; a CR before the LF (a file that went through a
// Windows editor or an FTP in text mode) is not part of the line.
QList<QByteArray> linesOf(const QByteArray &text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // Trailing empty lines are dropped, so a final newline does not count as an extra line:
    // "a\r\nb\n" gives the two lines a and b.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

struct Signature {
    QByteArray algorithm; // "Ed" or "ED"
    QByteArray keyId;
    QByteArray signature;
    QByteArray trustedComment;
    QByteArray globalSignature;
};

std::optional<Signature> parseSignature(const QByteArray &text) {
    const QList<QByteArray> lines = linesOf(text);
    // A signature file has exactly four lines: untrusted comment, base64 signature, trusted
    // comment and base64 global signature.
    if (lines.size() != 4 || !lines[0].startsWith(kUntrustedPrefix) || !lines[2].startsWith(kTrustedPrefix))
        return std::nullopt;
    const auto body = decodeBase64(lines[1]);
    const auto global = decodeBase64(lines[3]);
    // The signature line must decode to 2 + 8 + 64 = 74 bytes (crypto_sign_BYTES is 64), and the
    // global signature to 64 bytes.
    if (!body || !global || body->size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_BYTES ||
        global->size() != crypto_sign_BYTES)
        return std::nullopt;
    Signature s;
    s.algorithm = body->left(kAlgorithmBytes);
    if (s.algorithm != "Ed" && s.algorithm != "ED")
        return std::nullopt;
    s.keyId = body->mid(kAlgorithmBytes, kKeyIdBytes);
    s.signature = body->mid(kAlgorithmBytes + kKeyIdBytes);
    // Kept without its prefix, the form in which verifyFile adds it to the signed text.
    s.trustedComment = lines[2].mid(kTrustedPrefix.size());
    s.globalSignature = *global;
    return s;
}

bool verifyDetached(const QByteArray &signature, const uchar *message, qint64 length, const PublicKey &key) {
    // libsodium returns 0 only when the signature is valid for this message and key.
    return crypto_sign_verify_detached(reinterpret_cast<const uchar *>(signature.constData()), message,
                                       static_cast<unsigned long long>(length), key.key.data()) == 0;
}

// The BLAKE2b-512 hash of the file, read in pieces: a release may be large.
std::optional<QByteArray> blake2b512(QFile &file) {
    crypto_generichash_state state;
    // crypto_generichash_BYTES_MAX is 64 bytes, which makes this BLAKE2b-512; no key is used.
    if (crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX) != 0)
        return std::nullopt;
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        // read gives -1 on error and 0 at the end of the file.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        crypto_generichash_update(&state, reinterpret_cast<const uchar *>(piece.constData()),
                                  static_cast<unsigned long long>(n));
    }
    QByteArray hash(crypto_generichash_BYTES_MAX, Qt::Uninitialized);
    crypto_generichash_final(&state, reinterpret_cast<uchar *>(hash.data()), hash.size());
    return hash;
}

bool verifyFileSignature(const QString &path, const Signature &s, const PublicKey &key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // "ED" signs the BLAKE2b-512 hash of the file rather than the file itself.
    if (s.algorithm == "ED") {
        const auto hash = blake2b512(file);
        return hash && verifyDetached(s.signature, reinterpret_cast<const uchar *>(hash->constData()),
                                      hash->size(), key);
    }
    // The older kind signs the whole file: look at it through a mapping
    // rather than a copy.
    const qint64 size = file.size();
    // An empty file is verified as the empty message, without mapping it.
    if (size == 0)
        return verifyDetached(s.signature, reinterpret_cast<const uchar *>(""), 0, key);
    const uchar *mapped = file.map(0, size);
    if (!mapped)
        return false;
    const bool ok = verifyDetached(s.signature, mapped, size, key);
    file.unmap(const_cast<uchar *>(mapped));
    return ok;
}

} // namespace

std::optional<PublicKey> parsePublicKey(const QByteArray &text) {
    // Accepts either the bare base64 key line or a whole public key file with its comment line;
    // any other shape is refused.
    QList<QByteArray> lines = linesOf(text.trimmed());
    // A whole "minisign.pub": its comment line, then the key.
    if (lines.size() == 2 && lines[0].startsWith(kUntrustedPrefix))
        lines.removeFirst();
    if (lines.size() != 1)
        return std::nullopt;
    const auto bytes = decodeBase64(lines[0].trimmed());
    // A key must decode to 2 + 8 + 32 = 42 bytes (crypto_sign_PUBLICKEYBYTES is 32) and name the
    // "Ed" algorithm.
    if (!bytes || bytes->size() != kAlgorithmBytes + kKeyIdBytes + crypto_sign_PUBLICKEYBYTES ||
        !bytes->startsWith("Ed"))
        return std::nullopt;
    PublicKey key;
    std::copy_n(bytes->constData() + kAlgorithmBytes, kKeyIdBytes, key.keyId.begin());
    std::copy_n(bytes->constData() + kAlgorithmBytes + kKeyIdBytes, crypto_sign_PUBLICKEYBYTES,
                key.key.begin());
    return key;
}

bool verifyFile(const QString &path, const QByteArray &signatureText, const QByteArray &publicKeyText) {
    // Without a working libsodium nothing can be verified, so the answer is false.
    if (!sodiumReady())
        return false;
    const auto key = parsePublicKey(publicKeyText);
    const auto s = parseSignature(signatureText);
    if (!key || !s)
        return false;
    // A signature made with another key is refused by its ID before any cryptography runs.
    if (s->keyId != QByteArray(reinterpret_cast<const char *>(key->keyId.data()), kKeyIdBytes))
        return false;
    // The file's signature must hold before the global one is checked.
    if (!verifyFileSignature(path, *s, *key))
        return false;
    // The trusted comment is signed together with the file's signature.
    const QByteArray global = s->signature + s->trustedComment;
    return verifyDetached(s->globalSignature, reinterpret_cast<const uchar *>(global.constData()),
                          global.size(), *key);
}

} // namespace ReleaseSignature
