// Allegro samples from AIFF data; the points are converted straight into
// the sample's memory, whose size the header check has bounded by the
// resource's.
#include "drivers/allegro/aiff_sample.h"

#include <allegro.h>

#include "drivers/allegro/aiff_decode.h"

SAMPLE *aiff_load(const unsigned char *data, uint32_t length) {
    aiff_header header;
    if (!aiff_read_header(data, length, &header)) return nullptr;
    SAMPLE *sample = create_sample(header.bits, header.channels == 2, header.rate, header.frames);
    if (!sample) return nullptr;
    aiff_convert_points(data, header, sample->data);
    return sample;
}
