// The stream configuration reader on arbitrary documents, then the stream-info record of every
// product it accepts.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "StreamConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    static FILE* pNull = [] { return freopen("/dev/null", "w", stdout); }();
    (void)pNull;
    StreamConfigReader reader;
    reader.loadFromText(reinterpret_cast<const char*>(pData), nSize);
    for (const auto& entry : reader.products()) {
        StreamFrameInfo info;
        createStreamInfo(&info, entry.second.camera, true, false);
        freeStreamInfo(&info);
        printProductConfig(entry.second);
    }
    return 0;
}
