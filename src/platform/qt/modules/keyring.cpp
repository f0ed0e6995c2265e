// The keyring module: requests to the system keyring through qtkeychain.
#include "platform/qt/modules/keyring.h"

#include <qt6keychain/keychain.h>

extern "C" Q_DECL_EXPORT void terminal_keyring_ask(platform::qt::KeyringRequest request, const QString& service,
                                                   const QString& key, const QByteArray& secret, QObject* context,
                                                   std::function<void(platform::qt::KeyringAnswer, const QByteArray&)> done) {
    using platform::qt::KeyringAnswer;
    using platform::qt::KeyringRequest;
    QKeychain::Job* job = nullptr;
    switch (request) {
        case KeyringRequest::Read: job = new QKeychain::ReadPasswordJob(service); break;
        case KeyringRequest::Write: {
            auto* w = new QKeychain::WritePasswordJob(service);
            w->setBinaryData(secret);
            job = w;
            break;
        }
        case KeyringRequest::Delete: job = new QKeychain::DeletePasswordJob(service); break;
    }
    job->setKey(key);
    job->setInsecureFallback(false);  // never a plain-text copy of a secret
    // The job goes once it has answered, also when nobody waits for it any more.
    job->setAutoDelete(true);
    QObject::connect(job, &QKeychain::Job::finished, context, [done = std::move(done)](QKeychain::Job* j) {
        const KeyringAnswer answer = j->error() == QKeychain::NoError         ? KeyringAnswer::Done
                                     : j->error() == QKeychain::EntryNotFound ? KeyringAnswer::NoSuchEntry
                                                                              : KeyringAnswer::Failed;
        QByteArray data;
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(j)) data = r->binaryData();
        done(answer, data);
    });
    job->start();
}
