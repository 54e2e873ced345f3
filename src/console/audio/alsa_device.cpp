#include "console/audio/alsa_device.hpp"

#include "console/audio/alsa_library.hpp"

namespace zelvoria {

namespace {

ZELVORIA_ALSA_FUNCTIONS(ZELVORIA_ALSA_LOADED)

constexpr unsigned kWantedRate = 48000;
// Periods of 5 ms, four of them in the buffer: 20 ms queued ahead at most, so the hold on a local
// device comes out one tick (about 55 ms) with room for the writer to wake late. After the device
// ran dry, periods of 10 ms, eight of them: 80 ms, a period and the placement's margin within two
// ticks.
struct BufferShape {
    snd_pcm_uframes_t periodFrames;  // at 48 kHz
    snd_pcm_uframes_t periods;
};
constexpr BufferShape kShapes[kAlsaBufferSizes] = {{kWantedRate / 200, 4}, {kWantedRate / 100, 8}};
static_assert(kShapes[kAlsaBufferSizes - 1].periodFrames == kAlsaLongestPeriodFrames);

std::string Failed(const char* what, int error) {
    return std::string(what) + " (" + snd_strerror(error) + ")";
}

// The hardware side: interleaved floats (or 16-bit), 48 kHz or near it, mono or what the device has.
std::optional<std::string> SetHardware(AlsaDevice& device, const BufferShape& shape) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_t* pcm = device.pcm;
    int error = snd_pcm_hw_params_any(pcm, hw);
    if (error < 0) return Failed("el dispositivo de sonido no admite ningún formato", error);
    if ((error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        return Failed("el dispositivo de sonido no admite escritura entrelazada", error);
    }
    device.floatSamples = snd_pcm_hw_params_test_format(pcm, hw, SND_PCM_FORMAT_FLOAT) == 0;
    error = snd_pcm_hw_params_set_format(pcm, hw, device.floatSamples ? SND_PCM_FORMAT_FLOAT : SND_PCM_FORMAT_S16);
    if (error < 0) return Failed("el dispositivo de sonido no admite muestras de 16 bits", error);
    unsigned channels = 1;
    if ((error = snd_pcm_hw_params_set_channels_near(pcm, hw, &channels)) < 0) {
        return Failed("el dispositivo de sonido no admite ningún número de canales", error);
    }
    unsigned rate = kWantedRate;
    if ((error = snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr)) < 0) {
        return Failed("el dispositivo de sonido no admite ninguna frecuencia de muestreo", error);
    }
    snd_pcm_uframes_t period = shape.periodFrames * rate / kWantedRate;
    if ((error = snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr)) < 0) {
        return Failed("el dispositivo de sonido no admite periodos cortos", error);
    }
    snd_pcm_uframes_t buffer = period * shape.periods;
    if ((error = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer)) < 0) {
        return Failed("el dispositivo de sonido no admite un búfer corto", error);
    }
    if ((error = snd_pcm_hw_params(pcm, hw)) < 0) return Failed("no se pudo preparar el dispositivo de sonido", error);
    snd_pcm_hw_params_get_period_size(hw, &period, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    device.rate = static_cast<int>(rate);
    device.channels = static_cast<int>(channels);
    device.periodFrames = static_cast<int>(period);
    device.bufferFrames = static_cast<int>(buffer);
    if (buffer < 2 * period) return "el búfer del dispositivo de sonido es demasiado corto";
    return std::nullopt;
}

// The software side: monotonic time stamps in the status (when each delay was read), started by
// the first period written, woken for each period of room.
std::optional<std::string> SetSoftware(const AlsaDevice& device) {
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_t* pcm = device.pcm;
    const auto period = static_cast<snd_pcm_uframes_t>(device.periodFrames);
    int error = snd_pcm_sw_params_current(pcm, sw);
    if (error >= 0) error = snd_pcm_sw_params_set_tstamp_mode(pcm, sw, SND_PCM_TSTAMP_ENABLE);
    if (error >= 0) error = snd_pcm_sw_params_set_tstamp_type(pcm, sw, SND_PCM_TSTAMP_TYPE_MONOTONIC);
    if (error >= 0) error = snd_pcm_sw_params_set_avail_min(pcm, sw, period);
    if (error >= 0) error = snd_pcm_sw_params_set_start_threshold(pcm, sw, period);
    if (error >= 0) error = snd_pcm_sw_params(pcm, sw);
    if (error < 0) return Failed("no se pudo preparar el dispositivo de sonido", error);
    return std::nullopt;
}

}  // namespace

std::optional<AlsaDevice> OpenDefaultPcm(std::string& whyNot) {
    AlsaDevice device;
    const int error = snd_pcm_open(&device.pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
        whyNot = Failed("no se pudo abrir el dispositivo de sonido", error);
        return std::nullopt;
    }
    device.name = snd_pcm_name(device.pcm);
    std::optional<std::string> failure = SetHardware(device, kShapes[0]);
    if (!failure) failure = SetSoftware(device);
    if (failure) {
        snd_pcm_close(device.pcm);
        whyNot = *failure;
        return std::nullopt;
    }
    return device;
}

std::optional<std::string> SetBufferSize(AlsaDevice& device, int size) {
    std::optional<std::string> failure = SetHardware(device, kShapes[size]);
    if (!failure) failure = SetSoftware(device);
    if (failure) return failure;
    device.bufferSize = size;
    if (const int error = snd_pcm_prepare(device.pcm); error < 0) {
        return Failed("no se pudo preparar el dispositivo de sonido", error);
    }
    return std::nullopt;
}

}  // namespace zelvoria
