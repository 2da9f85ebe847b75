/*
 * Turns a JSON text into a table of product settings, lets one entry be picked and printed, and
 * sizes and allocates the frame buffers for it. Control runs from load to loadFromText, which
 * walks the array and hands each element to parseProduct; the helpers below it read typed values,
 * report the first problem and return false up the chain. An element is stored only when its whole
 * parse succeeds, so partly filled structures never reach the table. createStreamInfo then works
 * from the camera half of a chosen entry, and its buffers belong to the record until
 * freeStreamInfo releases them.
 */
#include "StreamConfig.h"

#include <QFile>
#include <cJSON.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BoundedFileRead.h"
#include "HexDigit.h"

namespace {

// The flush after each line matters when standard output is a pipe or a file: it is then buffered
// in blocks, and messages would otherwise appear late or be lost if the process dies.
void say(const std::string& sLine) {
    std::printf("%s\n", sLine.c_str());
    std::fflush(stdout);
}

void notFound(const char* pKey) {
    say(std::string("not found ") + pKey + " object item");
}

// Built once, on the first call, and handed out by reference. parseDataConfig compares an iterator
// from one call with end() from another, which is valid only because both calls refer to the same
// map. Keys match exactly, including case.
const std::map<std::string, StreamFormat>& formatTable() {
    static const std::map<std::string, StreamFormat> table = {
        {"yuyv_image", YUYV_IMAGE},       {"nv12_image", NV12_IMAGE},
        {"nv12_and_temp", NV12_AND_TEMP}, {"yuyv_and_temp", YUYV_AND_TEMP},
        {"uyvy_image", UYVY_IMAGE},
    };
    return table;
}

// Returns null when the key is absent. The cJSON_Is... tests accept null and answer false, so the
// readers below need no separate null check. The returned node belongs to the parsed tree and must
// not be freed or kept after it.
const cJSON* item(const cJSON* pObject, const char* pKey) {
    return cJSON_GetObjectItemCaseSensitive(pObject, pKey);
}

// Copies the text into the caller's string, so the value outlives the JSON tree. On failure the
// output keeps its former value and the missing key is reported; a value of the wrong type gets
// the same message as an absent one.
bool readString(const cJSON* pObject, const char* pKey, std::string* pValue) {
    const cJSON* p = item(pObject, pKey);
    if (!cJSON_IsString(p) || p->valuestring == nullptr) {
        notFound(pKey);
        return false;
    }
    *pValue = p->valuestring;
    return true;
}

// A count, size, rate, index or id: a number in 0..kStreamConfigMaxInt, truncated toward zero.
bool readInt(const cJSON* pObject, const char* pKey, int* pValue) {
    const cJSON* p = item(pObject, pKey);
    if (!cJSON_IsNumber(p)) {
        notFound(pKey);
        return false;
    }
    const double d = p->valuedouble;
    // Tested on the double before the cast, since converting an out-of-range double to int is
    // undefined. Written as a negated acceptance so that NaN fails too. Because the cast
    // truncates, -0.5 passes and becomes 0, 65535.9 becomes 65535, while -1 and 65536 are refused.
    if (!(d > -1.0 && d < kStreamConfigMaxInt + 1.0)) {
        say(std::string(pKey) + " out of range");
        return false;
    }
    *pValue = static_cast<int>(d);
    return true;
}

// Same pattern as readInt, but the fraction is kept and both ends are inclusive: 0 and 16 are
// accepted, 1.5 stays 1.5, and -0.5 is refused here although readInt would take it.
bool readRatio(const cJSON* pObject, const char* pKey, float* pValue) {
    const cJSON* p = item(pObject, pKey);
    if (!cJSON_IsNumber(p)) {
        notFound(pKey);
        return false;
    }
    const double d = p->valuedouble;
    if (!(d >= 0.0 && d <= kStreamConfigMaxRatio)) {
        say(std::string(pKey) + " out of range");
        return false;
    }
    *pValue = static_cast<float>(d);
    return true;
}

// An optional flag: absent keeps the default; present, it must be true or false.
bool readOptionalBool(const cJSON* pObject, const char* pKey, bool* pValue) {
    const cJSON* p = item(pObject, pKey);
    // Only a missing key counts as absent. A JSON null is a present item that is not a bool, so it
    // is rejected, as are 0, 1 and "true" in quotes.
    if (p == nullptr) {
        return true;
    }
    if (!cJSON_IsBool(p)) {
        say(std::string(pKey) + " is not true or false");
        return false;
    }
    *pValue = cJSON_IsTrue(p);
    return true;
}

// Prints nothing on failure, unlike the other readers, so the caller must supply the message. The
// pointer stored in *ppValue borrows from the tree and is valid only while the root lives.
bool readObject(const cJSON* pObject, const char* pKey, const cJSON** ppValue) {
    const cJSON* p = item(pObject, pKey);
    if (!cJSON_IsObject(p)) {
        return false;
    }
    *ppValue = p;
    return true;
}

// pid, vid and same_id of a device_info or usb_param object.
bool parseDeviceIds(const cJSON* pObject, int* pPid, int* pVid, int* pSameId) {
    std::string sPid;
    std::string sVid;
    if (!readString(pObject, "pid", &sPid)) {
        return false;
    }
    if (!parseHexId(sPid.c_str(), pPid)) {
        say("pid set error");
        return false;
    }
    if (!readString(pObject, "vid", &sVid)) {
        return false;
    }
    if (!parseHexId(sVid.c_str(), pVid)) {
        say("vid set error");
        return false;
    }
    return readInt(pObject, "same_id", pSameId);
}

// Sorts the array elements into two slots by their type text, so the order in the file does not
// matter. Two elements of the same type are accepted and the later one wins; an empty array is
// valid and leaves both slots unset.
bool parseV4l2Streams(const cJSON* pArray, DataConfig* pData) {
    if (!cJSON_IsArray(pArray)) {
        return false;
    }
    const cJSON* pElement = nullptr;
    cJSON_ArrayForEach(pElement, pArray) {
        // A fresh object for each element, so no field can carry over from the previous one. It is
        // copied to its slot only after all five keys have been read.
        V4l2StreamConfig stream;
        if (!cJSON_IsObject(pElement) ||
            !readString(pElement, "device_name", &stream.device_name) ||
            !readString(pElement, "type", &stream.type) || !readInt(pElement, "fps", &stream.fps) ||
            !readInt(pElement, "dev_width", &stream.dev_width) ||
            !readInt(pElement, "dev_height", &stream.dev_height)) {
            return false;
        }
        // Distinguishes a slot filled from the file from one that still holds its defaults.
        stream.is_set = true;
        if (stream.type == "image") {
            pData->image_stream = stream;
        } else if (stream.type == "temp") {
            pData->temp_stream = stream;
        } else {
            say("set stream not image or temp");
            return false;
        }
    }
    return true;
}

// All keys are required once the section exists. The && chain stops at the first bad key, so one
// message names the culprit and parseDataConfig adds the line that names the section.
bool parseUvcStream(const cJSON* pObject, UvcStreamConfig* pUvc) {
    if (!cJSON_IsObject(pObject)) {
        return false;
    }
    const cJSON* pDevInfo = nullptr;
    if (!readObject(pObject, "device_info", &pDevInfo)) {
        say("not found dev_info_obj");
        return false;
    }
    if (!parseDeviceIds(pDevInfo, &pUvc->pid, &pUvc->vid, &pUvc->same_id)) {
        say("parse uvc dev info failed");
        return false;
    }
    return readInt(pObject, "width", &pUvc->width) && readInt(pObject, "height", &pUvc->height) &&
           readInt(pObject, "fps", &pUvc->fps) &&
           readRatio(pObject, "frame_size_ratio", &pUvc->frame_size_ratio);
}

// Fills the camera half of a product. The format, sizes, row counts and ratios are mandatory, and
// zero is a legal value for the numbers; the two flags, the channel type and both stream sections
// may be left out. The caller throws the whole result away on false, so fields written before the
// failure need no undoing.
bool parseDataConfig(const cJSON* pCamera, DataConfig* pData) {
    std::string sFormat;
    if (!readString(pCamera, "format", &sFormat)) {
        return false;
    }
    const auto it = formatTable().find(sFormat);
    if (it == formatTable().end()) {
        say("set an illicit format");
        return false;
    }
    pData->format = it->second;
    if (!readInt(pCamera, "width", &pData->width) || !readInt(pCamera, "height", &pData->height) ||
        !readInt(pCamera, "image_info_height", &pData->image_info_height) ||
        !readInt(pCamera, "info_line_height", &pData->info_line_height) ||
        !readInt(pCamera, "temp_info_height", &pData->temp_info_height) ||
        !readInt(pCamera, "dummy_info_height", &pData->dummy_info_height) ||
        !readRatio(pCamera, "image_info_ratio", &pData->image_info_ratio) ||
        !readRatio(pCamera, "info_line_ratio", &pData->info_line_ratio) ||
        !readRatio(pCamera, "temp_line_ratio", &pData->temp_line_ratio) ||
        !readRatio(pCamera, "dummy_info_ratio", &pData->dummy_info_ratio) ||
        !readOptionalBool(pCamera, "is_auto_image", &pData->is_auto_image) ||
        !readOptionalBool(pCamera, "open_temp_measure", &pData->open_temp_measure)) {
        return false;
    }
    // The presence test comes first because readString treats a missing key as an error. Without
    // it, a file that omits the key would be refused instead of keeping the default "usb"; a
    // present value that is not a string still fails.
    if (item(pCamera, "image_channel_type") != nullptr &&
        !readString(pCamera, "image_channel_type", &pData->image_channel_type)) {
        return false;
    }
    // The lookup is separate from the parsing so that absence and a bad value differ: no key skips
    // the section, while a key with the wrong type reaches the parser and fails the product.
    if (const cJSON* pV4l2 = item(pCamera, "v4l2_stream")) {
        if (!parseV4l2Streams(pV4l2, pData)) {
            say("parse v4l2 stream failed");
            return false;
        }
    }
    if (const cJSON* pUvc = item(pCamera, "uvc_stream")) {
        if (!parseUvcStream(pUvc, &pData->uvc_stream)) {
            say("parse uvc stream failed");
            return false;
        }
    }
    return true;
}

// Picks one channel by fixed precedence: uart, then i2c, then the two usb kinds. The first flag
// found true ends the parse after its own parameters are read, so later flags keep their false
// defaults and are not even checked. With uart and usb both true in the file, only is_uart_control
// ends up set.
bool parseControlConfig(const cJSON* pControl, ControlConfig* pControlConfig) {
    if (!cJSON_IsObject(pControl)) {
        say("control is not an object");
        return false;
    }
    if (!readOptionalBool(pControl, "is_uart_control", &pControlConfig->is_uart_control)) {
        return false;
    }
    if (pControlConfig->is_uart_control) {
        const cJSON* pUart = nullptr;
        if (!readObject(pControl, "uart_param", &pUart)) {
            say("use uart control but not found uart_param in json");
            return false;
        }
        return readInt(pUart, "com_index", &pControlConfig->com_index);
    }
    if (!readOptionalBool(pControl, "is_i2c_control", &pControlConfig->is_i2c_control)) {
        return false;
    }
    if (pControlConfig->is_i2c_control) {
        const cJSON* pI2c = nullptr;
        if (!readObject(pControl, "i2c_param", &pI2c)) {
            say("use i2c control but not found i2c_param in json");
            return false;
        }
        return readString(pI2c, "device_name", &pControlConfig->i2c_device_name);
    }
    // These two flags are read together because they share usb_param. Both can therefore be true
    // at once, and printProductConfig then names the i2c usb one.
    if (!readOptionalBool(pControl, "is_i2c_usb_control", &pControlConfig->is_i2c_usb_control) ||
        !readOptionalBool(pControl, "is_usb_control", &pControlConfig->is_usb_control)) {
        return false;
    }
    // No channel chosen is a valid result, the same as leaving out the control section.
    if (!pControlConfig->is_i2c_usb_control && !pControlConfig->is_usb_control) {
        return true;
    }
    const cJSON* pUsb = nullptr;
    if (!readObject(pControl, "usb_param", &pUsb)) {
        say("use usb control but not found usb_param in json");
        return false;
    }
    UsbParam& usb = pControlConfig->usb_param;
    return parseDeviceIds(pUsb, &usb.pid, &usb.vid, &usb.same_id);
}

// Reads one array element. The name comes first because it becomes the table key; the camera
// section is required and the control section optional. On false, the name and config may be half
// filled and must be discarded.
bool parseProduct(const cJSON* pElement, std::string* pName, ProductConfig* pConfig) {
    if (!cJSON_IsObject(pElement) || !readString(pElement, "product", pName)) {
        // readString has already reported a missing name, so the message is printed here only when
        // the element is not an object and that reader was never called.
        if (!cJSON_IsObject(pElement)) {
            notFound("product");
        }
        return false;
    }
    const cJSON* pCamera = nullptr;
    if (!readObject(pElement, "camera", &pCamera)) {
        notFound("camera");
        say("parse data config failed");
        return false;
    }
    if (!parseDataConfig(pCamera, &pConfig->camera)) {
        say("parse data config failed");
        return false;
    }
    if (const cJSON* pControl = item(pElement, "control")) {
        if (!parseControlConfig(pControl, &pConfig->control)) {
            say("parse control_config failed");
            return false;
        }
    }
    return true;
}

}  // namespace

// Accumulates the digits from the left, multiplying by 16 at each step: "0x0BDA" goes 0, 11, 189,
// 3034. Four digits give at most 65535, so the int cannot overflow. *pValue is written only on
// success.
bool parseHexId(const char* pText, int* pValue) {
    // The length test must precede the indexing: it guarantees that positions 0 to 5 exist. The
    // prefix is case sensitive, so "0X0BDA" is refused although the digits may be in either case.
    if (pText == nullptr || std::strlen(pText) < 6 || pText[0] != '0' || pText[1] != 'x') {
        return false;
    }
    int nValue = 0;
    for (int i = 2; i < 6; ++i) {
        const int nDigit = hexDigitValue(static_cast<unsigned char>(pText[i]));
        if (nDigit < 0) {
            return false;
        }
        nValue = nValue * 16 + nDigit;
    }
    *pValue = nValue;
    return true;
}

// Returns before loadFromText when the read is refused, which is why the previous table survives a
// -1. Past this point the old products are gone, even if the text then turns out not to be JSON.
int StreamConfigReader::load(const QString& sFilePath) {
    QByteArray data;
    const BoundedRead eRead = readBoundedFile(sFilePath, kStreamConfigMaxBytes, &data);
    if (eRead == BoundedRead::OpenFailed) {
        say("open config file failed");
        return -1;
    }
    if (eRead == BoundedRead::TooLarge) {
        say("config file too large");
        return -1;
    }
    return loadFromText(data.constData(), static_cast<std::size_t>(data.size()));
}

int StreamConfigReader::loadFromText(const char* pText, std::size_t nLength) {
    m_products.clear();
    // The unique_ptr frees the whole tree on every return path. That is sound because the parsers
    // copy strings and numbers out, so nothing in m_products points into it. Null text takes the
    // same route as a parse failure.
    std::unique_ptr<cJSON, decltype(&cJSON_Delete)> root(
        pText == nullptr ? nullptr : cJSON_ParseWithLength(pText, nLength), &cJSON_Delete);
    if (!root) {
        say("failed parse json");
        return -2;
    }
    // Valid JSON of another kind is not an error to the caller: the result is 0 with an empty
    // table. Callers must therefore look at products() and not rely on the return value alone; the
    // same holds when every element fails.
    if (!cJSON_IsArray(root.get())) {
        say("config is not a json array");
        return 0;
    }
    int nIndex = 0;
    const cJSON* pElement = nullptr;
    cJSON_ArrayForEach(pElement, root.get()) {
        ProductConfig config;
        std::string sName;
        // One bad product does not stop the others. A later good entry overwrites an earlier one
        // of the same name, while a later bad one leaves the earlier in place.
        if (parseProduct(pElement, &sName, &config)) {
            m_products[sName] = config;
        } else {
            say("failed parse config object[" + std::to_string(nIndex) + "]");
        }
        // Counts failed elements as well, so the number in the message is the zero-based position
        // in the file's array.
        ++nIndex;
    }
    return 0;
}

// The array is indexed by the enum value, so its order and the bound of 5 must change together
// with StreamFormat. A value outside the range, possible through a cast, gives "UNKNOWN" and no
// out-of-bounds read.
const char* streamFormatName(StreamFormat eFormat) {
    static const char* const names[] = {"YUYV_IMAGE", "NV12_IMAGE", "NV12_AND_TEMP",
                                        "YUYV_AND_TEMP", "UYVY_IMAGE"};
    const int n = static_cast<int>(eFormat);
    return (n >= 0 && n < 5) ? names[n] : "UNKNOWN";
}

// The menu follows the map's name order, not the order in the file. The chosen entry is copied, so
// it stays valid if the table is reloaded; for an empty table *pConfig is left untouched.
bool selectProductConfig(const std::map<std::string, ProductConfig>& products,
                         ProductConfig* pConfig) {
    say("********** select product **********");
    say("0: quit process");
    int nNumber = 1;
    for (const auto& entry : products) {
        say(std::to_string(nNumber++) + ": " + entry.first);
    }
    say("*********** input number ***********");
    if (products.empty()) {
        return false;
    }
    auto it = products.begin();
    // The menu counts from 1, so entry 8 is seven steps past begin(). The size test keeps the
    // iterator off end(): with exactly eight entries it lands on the last.
    if (products.size() >= 8) {
        std::advance(it, 7);
    }
    *pConfig = it->second;
    return true;
}

void printProductConfig(const ProductConfig& config) {
    const ControlConfig& control = config.control;
    // One scratch buffer shared by the lambdas and the code below, so each line must be printed
    // before the next is formatted. Text from the file has no length limit and is joined as
    // std::string instead, which avoids truncation.
    char line[512];
    auto usbIds = [&](const char* pLead) {
        std::snprintf(line, sizeof(line), "%spid: 0x%04X, vid: 0x%04X, same_id: %d", pLead,
                      control.usb_param.pid, control.usb_param.vid, control.usb_param.same_id);
        say(line);
    };
    // Tested in the same precedence as parseControlConfig, so the channel printed is the one whose
    // parameters were read. With no channel set, nothing is printed.
    if (control.is_uart_control) {
        say("control use uart, com index: " + std::to_string(control.com_index));
    } else if (control.is_i2c_control) {
        say("control use i2c, dev name: " + control.i2c_device_name);
    } else if (control.is_i2c_usb_control) {
        usbIds("control use i2c usb, ");
    } else if (control.is_usb_control) {
        usbIds("control use usb, ");
    }
    const DataConfig& data = config.camera;
    std::snprintf(line, sizeof(line), "format: %s, width: %d, height: %d",
                  streamFormatName(data.format), data.width, data.height);
    say(line);
    std::snprintf(line, sizeof(line), "image_info_height: %d, info_line_height: %d",
                  data.image_info_height, data.info_line_height);
    say(line);
    std::snprintf(line, sizeof(line), "temp_info_height: %d, dummy_info_height: %d",
                  data.temp_info_height, data.dummy_info_height);
    say(line);
    std::snprintf(line, sizeof(line), "image_info_ratio: %g, info_line_ratio: %g",
                  data.image_info_ratio, data.info_line_ratio);
    say(line);
    std::snprintf(line, sizeof(line), "temp_line_ratio: %g, dummy_info_ratio: %g",
                  data.temp_line_ratio, data.dummy_info_ratio);
    say(line);
    std::snprintf(line, sizeof(line), "is_auto_image: %d, open_temp_measure: %d",
                  data.is_auto_image ? 1 : 0, data.open_temp_measure ? 1 : 0);
    say(line);
    say("image_channel_type: " + data.image_channel_type);
    auto v4l2 = [&](const char* pTitle, const V4l2StreamConfig& stream) {
        say(pTitle);
        say("device_name: " + stream.device_name + ", type:" + stream.type);
        std::snprintf(line, sizeof(line), "fps: %d, dev_width: %d, dev_height: %d", stream.fps,
                      stream.dev_width, stream.dev_height);
        say(line);
    };
    v4l2("v4l2_config::image_stream: ", data.image_stream);
    v4l2("v4l2_config::temp_stream: ", data.temp_stream);
    say("uvc_stream: ");
    std::snprintf(line, sizeof(line), "width: %d, height: %d, fps: %d", data.uvc_stream.width,
                  data.uvc_stream.height, data.uvc_stream.fps);
    say(line);
    std::snprintf(line, sizeof(line), "frame_size_ratio: %g", data.uvc_stream.frame_size_ratio);
    say(line);
}

namespace {

// (int)(float(rows x width) x ratio), or -1 when it is negative or beyond the allocation limit.
int regionBytes(int nRows, int nWidth, float fRatio) {
    if (nRows < 0 || nWidth < 0 || !(fRatio >= 0.0f)) {
        return -1;
    }
    // Multiplied in 64 bits because 65535 x 65535 is 4294836225, more than an int holds. The limit
    // is then checked on the double, before the cast back to int; the negated comparison also
    // turns away NaN.
    const std::int64_t nPixels = static_cast<std::int64_t>(nRows) * nWidth;
    const double dBytes = static_cast<double>(static_cast<float>(nPixels) * fRatio);
    if (!(dBytes <= static_cast<double>(kStreamInfoMaxBytes))) {
        return -1;
    }
    return static_cast<int>(dBytes);
}

// The trailing () zeroes the memory, so a reader sees blank data before the first frame arrives.
// Allocation failure throws and does not return null; null here means only that the size was 0.
uint8_t* newBuffer(int nSize) {
    return nSize > 0 ? new uint8_t[static_cast<std::size_t>(nSize)]() : nullptr;
}

}  // namespace

// Works in a fixed order: compute the four regions, derive the two raw sizes, print them, then
// allocate. Every size check comes before the first allocation, so a refused configuration leaves
// nothing to free. The record must start with null buffer pointers, as a default-constructed one
// does.
int createStreamInfo(StreamFrameInfo* pInfo, const DataConfig& config, bool bSplitTemp,
                     bool bWholeFrame) {
    if (pInfo == nullptr) {
        say("stream_frame_info is NULL");
        return -1;
    }
    pInfo->format = config.format;
    pInfo->width = config.width;
    pInfo->height = config.height;
    // The three arrays run in parallel: index i must mean the same region in each of them. All
    // regions share the camera width and differ in rows and ratio.
    StreamRegionInfo* regions[] = {&pInfo->image_info, &pInfo->information_line, &pInfo->temp_info,
                                   &pInfo->dummy_info};
    const int rows[] = {config.image_info_height, config.info_line_height, config.temp_info_height,
                        config.dummy_info_height};
    const float ratios[] = {config.image_info_ratio, config.info_line_ratio, config.temp_line_ratio,
                            config.dummy_info_ratio};
    std::int64_t nTotal = 0;
    for (int i = 0; i < 4; ++i) {
        const int nBytes = regionBytes(rows[i], config.width, ratios[i]);
        if (nBytes < 0) {
            say("stream_info size out of range");
            return -1;
        }
        regions[i]->width = config.width;
        regions[i]->height = rows[i];
        regions[i]->byte_size = nBytes;
        nTotal += nBytes;
    }
    // Each region may pass the limit alone while the sum does not, for instance four of 20 MiB.
    // The sum is kept in 64 bits and becomes an int only after this check.
    if (nTotal > kStreamInfoMaxBytes) {
        say("stream_info size out of range");
        return -1;
    }
    if (bSplitTemp && config.open_temp_measure && !bWholeFrame) {
        pInfo->raw_temp_byte_size = pInfo->dummy_info.byte_size + pInfo->temp_info.byte_size;
        pInfo->raw_byte_size = pInfo->image_info.byte_size + pInfo->information_line.byte_size;
    } else {
        pInfo->raw_byte_size = static_cast<int>(nTotal);
        pInfo->raw_temp_byte_size = 0;
    }
    char line[256];
    std::snprintf(line, sizeof(line),
                  "stream_info image:%dx%d,information_line:%dx%d,temp:%dx%d,dummy:%dx%d",
                  pInfo->image_info.width, pInfo->image_info.height, pInfo->information_line.width,
                  pInfo->information_line.height, pInfo->temp_info.width, pInfo->temp_info.height,
                  pInfo->dummy_info.width, pInfo->dummy_info.height);
    say(line);
    // Each format string must hold exactly one %x, since it is passed to snprintf with a single
    // unsigned argument. A size of 98304 prints as 0x18000.
    const std::pair<const char*, int> sizes[] = {
        {"stream_info->raw_byte_size = 0x%x", pInfo->raw_byte_size},
        {"stream_info->raw_temp_byte_size = 0x%x", pInfo->raw_temp_byte_size},
        {"stream_info->image_info.byte_size = 0x%x", pInfo->image_info.byte_size},
        {"stream_info->information_line.byte_size = 0x%x", pInfo->information_line.byte_size},
        {"stream_info->temp_info.byte_size = 0x%x", pInfo->temp_info.byte_size},
        {"stream_info->dummy_info.byte_size = 0x%x", pInfo->dummy_info.byte_size},
    };
    for (const auto& size : sizes) {
        std::snprintf(line, sizeof(line), size.first, static_cast<unsigned>(size.second));
        say(line);
    }
    // Assigning over existing pointers would leak the old memory, so a record in use must go
    // through freeStreamInfo first.
    if (pInfo->raw_frame != nullptr || pInfo->image_frame != nullptr ||
        pInfo->information_frame != nullptr || pInfo->temp_frame != nullptr) {
        say("create_data_demo failed!");
        return -1;
    }
    pInfo->raw_frame = newBuffer(pInfo->raw_byte_size);
    pInfo->raw_temp_frame = newBuffer(pInfo->raw_temp_byte_size);
    pInfo->image_frame = newBuffer(pInfo->image_info.byte_size);
    pInfo->information_frame = newBuffer(pInfo->information_line.byte_size);
    pInfo->temp_frame = newBuffer(pInfo->temp_info.byte_size);
    pInfo->dummy_frame = newBuffer(pInfo->dummy_info.byte_size);
    return 0;
}

// Deleting null does nothing and the pointers are cleared afterwards, so a second call is harmless
// and the record can be given to createStreamInfo again. The sizes and stream_param are left as
// they are.
int freeStreamInfo(StreamFrameInfo* pInfo) {
    if (pInfo == nullptr) {
        say("stream_frame_info is NULL");
        return -1;
    }
    uint8_t** buffers[] = {&pInfo->raw_frame,         &pInfo->raw_temp_frame, &pInfo->image_frame,
                           &pInfo->information_frame, &pInfo->temp_frame,     &pInfo->dummy_frame};
    for (uint8_t** ppBuffer : buffers) {
        delete[] * ppBuffer;
        *ppBuffer = nullptr;
    }
    return 0;
}
