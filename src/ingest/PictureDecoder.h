#ifndef QUILLMARK_PICTURE_DECODER_H
#define QUILLMARK_PICTURE_DECODER_H

/* A small C layer over libvpx's VP8/VP9 decoder: decodes one compressed block
 * and writes the picture straight into the two planes of a bi-planar 4:2:0
 * buffer (NV12: luma, then interleaved Cb/Cr). No locking; one context is used
 * by one thread at a time, and separate contexts share nothing. A picture one
 * pixel wider or taller than an even expected size (an odd-sized master) is
 * written without its last column or row. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct PictureDecoder PictureDecoder;

/* Result codes of picture_decoder_decode. */
enum {
    PICTURE_DECODER_WRITTEN = 0,       /* a picture was written into the planes */
    PICTURE_DECODER_NO_PICTURE = 1,    /* the block decoded but shows nothing */
    PICTURE_DECODER_FAILED = -1,       /* bad input or a decode error */
    PICTURE_DECODER_WRONG_PICTURE = -2 /* not 8-bit 4:2:0 of the expected size */
};

/* A new decoder for VP9 (non-zero) or VP8, or NULL. */
PictureDecoder* picture_decoder_create(int is_vp9);
/* NULL is ignored. */
void picture_decoder_destroy(PictureDecoder* ctx);
/* The last error text, or "The picture could not be decoded." when there is
 * none. Owned by the context (or constant). */
const char* picture_decoder_message(const PictureDecoder* ctx);
int32_t picture_decoder_decode(PictureDecoder* ctx, const uint8_t* data, int32_t size, uint8_t* dst_y,
                               int32_t stride_y, uint8_t* dst_uv, int32_t stride_uv, int32_t width,
                               int32_t height);

#ifdef __cplusplus
}
#endif

#endif
