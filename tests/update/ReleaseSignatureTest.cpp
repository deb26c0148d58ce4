/*
 * Checks ReleaseSignature's verdict on a release file given a minisign signature and public key,
 * and its parsing of public key text. MinisignKeys supplies key pairs and signatures, and Files
 * writes inputs into a temporary directory. For most signature cases Files also runs the minisign
 * executable on the same inputs as an oracle, so both verdicts must equal the expected one.
 * Tampered signatures are made by rewriting one line through withLine.
 */
#include "ReleaseSignature.h"

#include "MinisignKeys.h"
#include "TextFile.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::MinisignKeys;

// Deterministic bytes where byte i is (i*13+5) & 0xFF, so i=0 gives 5 and i=20 gives 265&0xFF=9;
// program(70001) is program(70000) plus one trailing byte.
QByteArray program(int n) {
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    return b;
}

// Line `index` of a minisign file replaced through `change`.
QByteArray withLine(const QByteArray &text, int index, const std::function<QByteArray(QByteArray)> &change) {
    // A trailing newline leaves an empty last element, so join puts that newline back; `index`
    // must name an existing line.
    QList<QByteArray> lines = text.split('\n');
    lines[index] = change(lines[index]);
    return lines.join('\n');
}

// One character of a base64 line changed into another base64 character.
QByteArray flipBase64(QByteArray line, int at) {
    // Swapping A and B keeps the line valid base64, so only the decoded bytes change and parsing
    // still succeeds.
    line[at] = line[at] == 'A' ? 'B' : 'A';
    return line;
}

struct Files {
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        // A failed write is recorded by EXPECT_TRUE, but the path is still returned and the test
        // goes on.
        EXPECT_TRUE(TextFile::writeBytes(path, bytes));
        return path;
    }
    // minisign's own verdict on the same files: the oracle.
    bool minisignAccepts(const QString &file, const QByteArray &signature, const QByteArray &publicKey) {
        // Every oracle call overwrites the same signature file, which is safe only because calls
        // run one at a time.
        const QString sig = write(QStringLiteral("oracle.minisig"), signature);
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("minisign")),
                {"-V", "-q", "-m", file, "-x", sig, "-P", QString::fromLatin1(publicKey)});
        p.closeWriteChannel();
        // A timeout after 60 seconds, a crash or a nonzero exit code all count as rejection.
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    // Destroyed with Files, so each test gets fresh files.
    QTemporaryDir dir;
};

TEST(ReleaseSignature, AgreesWithMinisignOnGenuineAndTamperedSignatures) {
    MinisignKeys keys;
    MinisignKeys otherKeys;
    Files files;
    const QByteArray release = program(70000);
    const QString file = files.write(QStringLiteral("ORVANO1.DAT"), release);
    // The second argument true asks for the legacy kind; the two assertions below tell the kinds
    // apart by the signature line's prefix.
    const QByteArray hashed = keys.sign(release);
    const QByteArray legacy = keys.sign(release, true);
    ASSERT_TRUE(hashed.contains("\nRU")) << "minisign's default is the hashed kind";
    ASSERT_TRUE(legacy.contains("\nRW"));

    const struct {
        const char *name;
        QByteArray signature;
        QByteArray publicKey;
        bool accepted;
        // Only the "extra line" case sets this to false, because minisign accepts what verifyFile
        // rejects there.
        bool sameAsMinisign = true;
    } cases[] = {
        {"hashed", hashed, keys.publicKey(), true},
        {"legacy", legacy, keys.publicKey(), true},
        {"with CR LF line ends", QByteArray(hashed).replace("\n", "\r\n"), keys.publicKey(), true},
        {"another key's signature", otherKeys.sign(release), keys.publicKey(), false},
        {"checked against another key", hashed, otherKeys.publicKey(), false},
        {"signature of another file", keys.sign(program(70001)), keys.publicKey(), false},
        {"legacy signature of another file", keys.sign(program(69999), true), keys.publicKey(), false},
        {"signature damaged", withLine(hashed, 1, [](QByteArray l) { return flipBase64(l, 40); }),
         keys.publicKey(), false},
        {"key ID damaged", withLine(hashed, 1, [](QByteArray l) { return flipBase64(l, 5); }),
         keys.publicKey(), false},
        {"kind changed to legacy", withLine(hashed, 1, [](QByteArray l) { return l.replace(0, 2, "RW"); }),
         keys.publicKey(), false},
        {"signature not base64", withLine(hashed, 1, [](QByteArray l) { return l.replace(10, 1, "*"); }),
         keys.publicKey(), false},
        {"signature cut short", withLine(hashed, 1, [](QByteArray l) { return l.left(l.size() - 8); }),
         keys.publicKey(), false},
        {"trusted comment altered",
         withLine(hashed, 2, [](QByteArray l) { return l.replace("ORVANO1.DAT", "ORVANO2.DAT"); }),
         keys.publicKey(), false},
        {"comment signature damaged", withLine(hashed, 3, [](QByteArray l) { return flipBase64(l, 20); }),
         keys.publicKey(), false},
        {"untrusted comment without its prefix", withLine(hashed, 0, [](QByteArray l) { return l.mid(3); }),
         keys.publicKey(), false},
        // As its name says, nothing vouches for the untrusted comment: changing
        // its text changes nothing that is signed, and minisign accepts it too.
        {"untrusted comment text altered",
         withLine(hashed, 0, [](QByteArray) { return QByteArray("untrusted comment: anything at all"); }),
         keys.publicKey(), true},
        {"comment lines only", hashed.split('\n').value(0) + "\n" + hashed.split('\n').value(2) + "\n",
         keys.publicKey(), false},
        {"empty", QByteArray(), keys.publicKey(), false},
        // minisign reads the first four lines and ignores the rest; here a
        // file with more in it is a damaged one.
        {"extra line", hashed + "untrusted comment: more\n", keys.publicKey(), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReleaseSignature::verifyFile(file, c.signature, c.publicKey), c.accepted);
        // An empty signature is never handed to minisign; only verifyFile is checked for it.
        if (!c.signature.isEmpty() && c.sameAsMinisign) {
            EXPECT_EQ(files.minisignAccepts(file, c.signature, c.publicKey), c.accepted);
        }
    }
}

TEST(ReleaseSignature, TheFileAsItIsOnDiskNow) {
    MinisignKeys keys;
    Files files;
    const QByteArray release = program(5000);
    const QString file = files.write(QStringLiteral("ORVANO1.DAT"), release);
    const QByteArray signature = keys.sign(release);
    EXPECT_TRUE(ReleaseSignature::verifyFile(file, signature, keys.publicKey()));
    QByteArray changed = release;
    // Flipping the low bit of the last byte and rewriting the same path shows that verifyFile
    // hashes the file's current contents, not the bytes that were signed.
    changed[4999] = static_cast<char>(changed[4999] ^ 1);
    files.write(QStringLiteral("ORVANO1.DAT"), changed);
    EXPECT_FALSE(ReleaseSignature::verifyFile(file, signature, keys.publicKey()));
    // A path that does not exist is rejected rather than treated as empty.
    EXPECT_FALSE(ReleaseSignature::verifyFile(files.dir.filePath(QStringLiteral("missing")), signature,
                                              keys.publicKey()));
    // An empty release is a file like any other.
    const QString empty = files.write(QStringLiteral("EMPTY.DAT"), QByteArray());
    // Both signature kinds must verify a zero-length file.
    EXPECT_TRUE(ReleaseSignature::verifyFile(empty, keys.sign(QByteArray()), keys.publicKey()));
    EXPECT_TRUE(ReleaseSignature::verifyFile(empty, keys.sign(QByteArray(), true), keys.publicKey()));
}

TEST(ReleaseSignature, PublicKeyForms) {
    MinisignKeys keys;
    const QByteArray line = keys.publicKey();
    // A bare key line and the same line preceded by an untrusted comment line are both accepted.
    EXPECT_TRUE(ReleaseSignature::parsePublicKey(line));
    EXPECT_TRUE(ReleaseSignature::parsePublicKey("untrusted comment: minisign public key 0\n" + line + "\n"));
    EXPECT_FALSE(ReleaseSignature::parsePublicKey(QByteArray()));
    // Dropping four characters makes the decoded key too short.
    EXPECT_FALSE(ReleaseSignature::parsePublicKey(line.left(line.size() - 4)));
    // A key line carrying the hashed-signature prefix "RU" is rejected.
    EXPECT_FALSE(ReleaseSignature::parsePublicKey("RU" + line.mid(2)));
    // Two key lines are rejected rather than resolved by taking the first.
    EXPECT_FALSE(ReleaseSignature::parsePublicKey(line + "\n" + line));
}

} // namespace
