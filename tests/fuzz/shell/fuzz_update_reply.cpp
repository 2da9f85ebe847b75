// Any bytes as the update service's reply: the decision must not crash, and "newer" needs a
// reply that is a JSON object with the success code.
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

#include "QServerUser.h"

// Qt 5.15's JSON parser leaks the first value of a key that appears twice when that value is an
// array or an object (a few hundred bytes a reply); it is Qt's, not ours to report. Qt is built
// without frame pointers, so allocations are traced by the slow unwinder, or the parser would not
// be seen in the trace the suppression is matched against.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:QJsonDocument::fromJson\n";
}

extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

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
