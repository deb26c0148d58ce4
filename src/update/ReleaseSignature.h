#pragma once
// Proof that a downloaded release comes from the project: a detached signature
// in minisign's format ("<file>.minisig"), checked with Ed25519 against the
// project's public key. Both of minisign's kinds are accepted: "Ed", a
// signature of the file itself, and "ED", a signature of the file's
// BLAKE2b-512 hash (what minisign writes by default). The trusted comment is
// signed too and is checked; the untrusted comment, as its name says, is not.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace ReleaseSignature {

struct PublicKey {
    std::array<uint8_t, 8> keyId{};
    std::array<uint8_t, 32> key{};
};

// The key as minisign prints it: the base64 line of a "minisign.pub" file,
// or the whole file. Nothing when it is not an Ed25519 key of that form.
std::optional<PublicKey> parsePublicKey(const QByteArray &text);

// True only when `signatureText`, the whole ".minisig" file, is a signature by
// `publicKeyText` of the file at `path` as it is on disk now, and its trusted
// comment is the one that was signed. Anything else (another key, another
// file, a damaged or incomplete signature, a changed trusted comment, an
// unreadable file) is false.
bool verifyFile(const QString &path, const QByteArray &signatureText, const QByteArray &publicKeyText);

} // namespace ReleaseSignature
