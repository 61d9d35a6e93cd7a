#include "platform/updater/UpdateSignature.h"
#include "platform/updater/tests/UpdaterTestSupport.h"
#include "tests/support/ExternalPrograms.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray run(const QString &program, const QStringList &arguments)
{
    test::requireListedProgram(program.toStdString());
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace

TEST(UpdateSignatureTest, AcceptsOnlyTheSignedContentUnderTheRightKey)
{
    const SigningKeys keys = SigningKeys::generate();
    const SigningKeys otherKeys = SigningKeys::generate();
    const QByteArray content = QByteArray("installer bytes ") + QByteArray(100'000, 'x');
    const QByteArray signature = keys.sign(content);

    QByteArray tampered = content;
    tampered[50'000] = 'y';

    EXPECT_TRUE(UpdateSignature::verify(content, signature, keys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(tampered, signature, keys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(content + 'z', signature, keys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(content, signature, otherKeys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(content, signature.left(63), keys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(content, signature, keys.publicKey.left(31)));
    EXPECT_FALSE(UpdateSignature::verify(content, QByteArray(64, '\0'), keys.publicKey));

    QTemporaryDir dir;
    const auto verifyFile = [&](const QString &path, const QByteArray &signed_) {
        return UpdateSignature::verifyFile(path, signed_, keys.publicKey);
    };
    EXPECT_TRUE(verifyFile(writeFile(dir, QStringLiteral("good"), content), signature));
    EXPECT_FALSE(verifyFile(writeFile(dir, QStringLiteral("bad"), tampered), signature));
    EXPECT_FALSE(verifyFile(dir.filePath(QStringLiteral("missing")), signature));
    EXPECT_TRUE(verifyFile(writeFile(dir, QStringLiteral("empty"), {}), keys.sign({})));
}

// The signing recipe the README gives (OpenSSL's command line) produces what the updater accepts.
TEST(UpdateSignatureTest, TheReadmeSigningRecipeVerifies)
{
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("release-key.pem"));
    const QString file = writeFile(dir, QStringLiteral("Vantrel-1.2.0.tar.gz"), QByteArray(5000, 'r'));

    run(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
                                    QStringLiteral("-out"), key});
    const QByteArray der =
        run(QStringLiteral("openssl"), {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                                        QStringLiteral("-outform"), QStringLiteral("DER")});
    const QByteArray signature =
        run(QStringLiteral("openssl"), {QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-inkey"),
                                        key, QStringLiteral("-rawin"), QStringLiteral("-in"), file});
    ASSERT_GE(der.size(), 32);
    const QByteArray publicKey = der.right(32);

    EXPECT_TRUE(UpdateSignature::verifyFile(file, signature, publicKey));
    EXPECT_FALSE(UpdateSignature::verifyFile(file, signature, SigningKeys::generate().publicKey));
}
