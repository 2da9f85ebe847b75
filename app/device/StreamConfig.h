// The SDK camera's stream configuration (cfg/stream_win.conf): a JSON array of products, each with
// its stream geometry (camera) and its command channel (control); and the stream-info record that
// sizes the stream loop's buffers. Every message goes to standard output, one line each.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

enum StreamFormat {
    YUYV_IMAGE = 0,
    NV12_IMAGE = 1,
    NV12_AND_TEMP = 2,
    YUYV_AND_TEMP = 3,
    UYVY_IMAGE = 4,
};

struct UsbParam {
    int pid = 0;
    int vid = 0;
    int same_id = 0;  // which of several devices with the same ids, 0 = first
};

struct ControlConfig {
    bool is_uart_control = false;
    bool is_i2c_control = false;
    bool is_i2c_usb_control = false;
    bool is_usb_control = false;
    UsbParam usb_param;
    std::string i2c_device_name;
    int com_index = 0;  // 0 = search the ports, n = COMn
};

struct V4l2StreamConfig {
    std::string device_name;
    std::string type;
    int fps = 0;
    int dev_width = 0;
    int dev_height = 0;
    bool is_set = false;
};

struct UvcStreamConfig {
    int pid = 0;
    int vid = 0;
    int same_id = 0;
    int width = 0;
    int height = 0;
    int fps = 0;
    float frame_size_ratio = 0.0f;  // bytes per pixel of the UVC frame
};

struct DataConfig {
    StreamFormat format = YUYV_IMAGE;
    int width = 0;
    int height = 0;
    int image_info_height = 0;
    int info_line_height = 0;
    int temp_info_height = 0;
    int dummy_info_height = 0;
    float image_info_ratio = 0.0f;
    float info_line_ratio = 0.0f;
    float temp_line_ratio = 0.0f;
    float dummy_info_ratio = 0.0f;
    bool is_auto_image = true;
    bool open_temp_measure = false;
    std::string image_channel_type = "usb";
    V4l2StreamConfig image_stream;
    V4l2StreamConfig temp_stream;
    UvcStreamConfig uvc_stream;
};

struct ProductConfig {
    ControlConfig control;
    DataConfig camera;
};

// Largest value accepted for a size, row count, rate, index or id in the file, and for a ratio.
constexpr int kStreamConfigMaxInt = 65535;
constexpr float kStreamConfigMaxRatio = 16.0f;

// Largest configuration file read: a few products take a few kilobytes, so a larger file is not a
// configuration of this program and is refused before it is read.
constexpr qint64 kStreamConfigMaxBytes = 1024 * 1024;

class StreamConfigReader {
public:
    // Reads the file whole and fills the product table. 0 on success; -1 when the file cannot be
    // read or is larger than kStreamConfigMaxBytes (the table is then left as it was), -2 when it
    // is not a JSON document ("failed parse json"). Products that fail to parse are reported and
    // skipped.
    int load(const QString& sFilePath);
    // The same on a document in memory.
    int loadFromText(const char* pText, std::size_t nLength);

    // Ordered by name (byte order); a later product of the same name replaces an earlier one.
    const std::map<std::string, ProductConfig>& products() const { return m_products; }

private:
    std::map<std::string, ProductConfig> m_products;
};

// "pid"/"vid" text: "0x" and four hexadecimal digits (upper or lower case), most significant first;
// anything after the fourth digit is ignored. Returns false for anything else.
bool parseHexId(const char* pText, int* pValue);

// The choice of the product the camera streams: prints the menu, takes the eighth product when
// there are eight or more, otherwise the first; false for an empty table.
bool selectProductConfig(const std::map<std::string, ProductConfig>& products,
                         ProductConfig* pConfig);

// Prints a chosen configuration.
void printProductConfig(const ProductConfig& config);

const char* streamFormatName(StreamFormat eFormat);

struct StreamRegionInfo {
    int width = 0;
    int height = 0;
    int byte_size = 0;
};

struct StreamFrameInfo {
    StreamFormat format = YUYV_IMAGE;
    int width = 0;
    int height = 0;
    StreamRegionInfo image_info;
    StreamRegionInfo information_line;
    StreamRegionInfo temp_info;
    StreamRegionInfo dummy_info;
    int raw_byte_size = 0;
    int raw_temp_byte_size = 0;
    uint8_t* raw_frame = nullptr;
    uint8_t* raw_temp_frame = nullptr;
    uint8_t* image_frame = nullptr;
    uint8_t* information_frame = nullptr;
    uint8_t* temp_frame = nullptr;
    uint8_t* dummy_frame = nullptr;
    void* stream_param = nullptr;  // the stream loop's parameters, owned by the stream loop
};

// Largest buffer createStreamInfo allocates.
constexpr std::int64_t kStreamInfoMaxBytes = 64 * 1024 * 1024;

// Computes the region sizes from `config` and allocates the six buffers (a size of 0 leaves its
// buffer null). 0 on success; -1 for a null record, sizes that are negative or larger than
// kStreamInfoMaxBytes, or buffers that already exist ("create_data_demo failed!").
int createStreamInfo(StreamFrameInfo* pInfo, const DataConfig& config, bool bSplitTemp,
                     bool bWholeFrame);
// Frees the six buffers and clears their pointers; -1 for a null record.
int freeStreamInfo(StreamFrameInfo* pInfo);
