// Ed25519 detached signatures over a whole downloaded file (libsodium).
#include "platform/updater/UpdateSignature.h"

#include <QFile>

#include <sodium.h>

namespace vantrel::UpdateSignature {

namespace {

bool verifyBytes(const unsigned char *data, qint64 size, const QByteArray &signature, const QByteArray &publicKey)
{
    // Runs once, on the first call, even with several threads. sodium_init() returns 1 when the
    // library was already set up, hence the test for not negative.
    static const bool ready = sodium_init() >= 0;
    // The sizes must be checked first: libsodium gets bare pointers and reads 64 signature bytes
    // and 32 key bytes whatever the arrays hold.
    if (!ready || signature.size() != signatureBytes || publicKey.size() != publicKeyBytes || size < 0)
        return false;
    static_assert(crypto_sign_BYTES == signatureBytes && crypto_sign_PUBLICKEYBYTES == publicKeyBytes);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), data,
                                       static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
           == 0;
}

} // namespace

bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey)
{
    return verifyBytes(reinterpret_cast<const unsigned char *>(data.constData()), data.size(), signature, publicKey);
}

bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // An empty range cannot be mapped, so an empty file is checked in memory; it passes if the
    // signature was made over zero bytes.
    if (size == 0)
        return verify(QByteArray(), signature, publicKey);
    // Mapped rather than read: an installer can be large, and the signature covers it whole.
    uchar *data = file.map(0, size);
    if (!data)
        return false;
    // Has to finish before unmap(), after which the pointer is no longer valid.
    const bool valid = verifyBytes(data, size, signature, publicKey);
    file.unmap(data);
    return valid;
}

QString libraryVersion()
{
    return QString::fromLatin1(sodium_version_string());
}

} // namespace vantrel::UpdateSignature
