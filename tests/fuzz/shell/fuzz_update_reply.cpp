// Any bytes as the update service's reply: the decision must not crash, and "newer" needs a
// reply that is a JSON object with the success code.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "QServerUser.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QtMessageHandler s_previous = qInstallMessageHandler(quiet);
    (void)s_previous;
    const QByteArray reply(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (QServerUser::evaluateReply(reply)) {
        const QJsonObject object = QJsonDocument::fromJson(reply).object();
        const QJsonValue code = object.value(QLatin1String("code"));
        if (code.toInt() != 2000 && code.toString().toInt() != 2000) {
            std::abort();
        }
        if (!object.value(QLatin1String("data")).isArray()) {
            std::abort();
        }
    }
    return 0;
}
