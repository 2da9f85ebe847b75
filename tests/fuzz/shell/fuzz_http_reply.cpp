// Any bytes as the update service's HTTP reply, fed in pieces of varying size: the reader never
// keeps more body than its limit, a reply cut into pieces reads as it does whole, and a finished
// reader takes nothing more.
#include <cstdint>
#include <cstdlib>

#include "HttpReplyReader.h"

namespace {

constexpr qint64 kLimit = 4096;

void check(bool bOk) {
    if (!bOk) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte: the piece size and whether the peer closes at the end.
    const qint64 nPiece = (data[0] >> 1) + 1;
    const bool bClose = (data[0] & 1) != 0;
    const char* pBytes = reinterpret_cast<const char*>(data + 1);
    const qint64 nSize = qint64(size) - 1;

    HttpReplyReader whole(kLimit);
    whole.feed(pBytes, nSize);
    HttpReplyReader pieces(kLimit);
    for (qint64 i = 0; i < nSize; i += nPiece) {
        pieces.feed(pBytes + i, qMin(nPiece, nSize - i));
    }
    if (bClose) {
        whole.finish();
        pieces.finish();
    }
    check(whole.state() == pieces.state() && whole.body() == pieces.body() &&
          whole.statusCode() == pieces.statusCode() && whole.tooLarge() == pieces.tooLarge());
    check(whole.body().size() <= kLimit);
    check(!whole.tooLarge() || whole.state() == HttpReplyReader::State::Failed);

    const HttpReplyReader::State eBefore = whole.state();
    const QByteArray body = whole.body();
    if (eBefore == HttpReplyReader::State::Done || eBefore == HttpReplyReader::State::Failed) {
        whole.feed("more", 4);
        whole.finish();
        check(whole.state() == eBefore && whole.body() == body);
    }
    return 0;
}
