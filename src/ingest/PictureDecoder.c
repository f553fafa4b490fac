/*
 * Wraps one libvpx VP8 or VP9 decoding context together with a fixed buffer for its last error
 * text. create chooses the codec and the thread count. decode feeds in one compressed block and
 * copies the last shown frame into NV12 planes that the caller owns. message reports why the last
 * decode failed, and destroy releases the codec and then the context. The message is cleared once
 * a decode passes its argument checks, so it reflects only the latest call.
 */
#include "ingest/PictureDecoder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

enum { MESSAGE_BYTES = 192 };

struct PictureDecoder {
    vpx_codec_ctx_t codec;
    char message[MESSAGE_BYTES];
};

PictureDecoder* picture_decoder_create(int is_vp9) {
    /* calloc zeroes the message buffer, so a fresh context reports the default text. */
    PictureDecoder* ctx = (PictureDecoder*)calloc(1, sizeof(PictureDecoder));
    if (ctx == NULL)
        return NULL;
    vpx_codec_iface_t* iface = is_vp9 ? vpx_codec_vp9_dx() : vpx_codec_vp8_dx();
    /* Large pictures decode on every core (libvpx uses at most 16 threads). */
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    vpx_codec_dec_cfg_t config;
    memset(&config, 0, sizeof config);
    /* sysconf returns -1 on error, which clamps to 1 thread; 32 online cores clamp to 16. */
    config.threads = (unsigned int)(cores < 1 ? 1 : cores > 16 ? 16 : cores);
    /* If initialisation fails, the context is freed here, so the caller only ever receives NULL. */
    if (vpx_codec_dec_init_ver(&ctx->codec, iface, &config, 0, VPX_DECODER_ABI_VERSION) != VPX_CODEC_OK) {
        free(ctx);
        return NULL;
    }
    return ctx;
}

void picture_decoder_destroy(PictureDecoder* ctx) {
    if (ctx == NULL)
        return;
    vpx_codec_destroy(&ctx->codec);
    free(ctx);
}

const char* picture_decoder_message(const PictureDecoder* ctx) {
    if (ctx != NULL && ctx->message[0] != '\0')
        return ctx->message;
    return "The picture could not be decoded.";
}

int32_t picture_decoder_decode(PictureDecoder* ctx, const uint8_t* data, int32_t size, uint8_t* dst_y,
                               int32_t stride_y, uint8_t* dst_uv, int32_t stride_uv, int32_t width,
                               int32_t height) {
    if (ctx == NULL || data == NULL || size < 1 || dst_y == NULL || dst_uv == NULL) {
        if (ctx != NULL)
            snprintf(ctx->message, MESSAGE_BYTES, "%s", "The picture block was empty.");
        return PICTURE_DECODER_FAILED;
    }
    ctx->message[0] = '\0';
    /* The libvpx error and its detail are joined as "error: detail", and snprintf cuts the result
       to 191 characters. */
    if (vpx_codec_decode(&ctx->codec, data, (unsigned int)size, NULL, 0) != VPX_CODEC_OK) {
        const char* error = vpx_codec_error(&ctx->codec);
        const char* detail = vpx_codec_error_detail(&ctx->codec);
        if (error != NULL && detail != NULL && detail[0] != '\0')
            snprintf(ctx->message, MESSAGE_BYTES, "%s: %s", error, detail);
        else
            snprintf(ctx->message, MESSAGE_BYTES, "%s", error != NULL ? error : "VP9 decode failed.");
        return PICTURE_DECODER_FAILED;
    }
    /* A superframe may hold hidden frames; the last image is the one shown. */
    vpx_codec_iter_t iter = NULL;
    vpx_image_t* image = NULL;
    vpx_image_t* next = NULL;
    while ((next = vpx_codec_get_frame(&ctx->codec, &iter)) != NULL)
        image = next;
    if (image == NULL)
        return PICTURE_DECODER_NO_PICTURE;
    /* High-bit-depth frames store 16-bit samples, which the byte-wise copies below cannot take. */
    if ((image->fmt & VPX_IMG_FMT_HIGHBITDEPTH) != 0) {
        snprintf(ctx->message, MESSAGE_BYTES, "Decoded picture is %u-bit %ux%u.", image->bit_depth,
                 image->d_w, image->d_h);
        return PICTURE_DECODER_WRONG_PICTURE;
    }
    /* An odd-sized picture goes into the even proxy size below it: its last
     * column or row is dropped. */
    const unsigned int w = (unsigned int)width;
    const unsigned int h = (unsigned int)height;
    /* With width 640, a decoded width of 640 or 641 fits and 642 does not; with width 641, only
       641 fits, because 642 is even. */
    const int width_fits = image->d_w == w || (image->d_w == w + 1 && (image->d_w & 1u) != 0);
    const int height_fits = image->d_h == h || (image->d_h == h + 1 && (image->d_h & 1u) != 0);
    if (image->fmt != VPX_IMG_FMT_I420 || !width_fits || !height_fits) {
        snprintf(ctx->message, MESSAGE_BYTES, "Decoded picture is %ux%u (format %d), not %dx%d.", image->d_w,
                 image->d_h, (int)image->fmt, width, height);
        return PICTURE_DECODER_WRONG_PICTURE;
    }
    /* Each row copies only `width` bytes, which drops an extra odd column; the source advances by
       libvpx's stride, which may be wider than the picture. */
    const uint8_t* source_y = image->planes[VPX_PLANE_Y];
    for (int32_t row = 0; row < height; ++row) {
        memcpy(dst_y + (size_t)row * (size_t)stride_y, source_y, (size_t)width);
        source_y += image->stride[VPX_PLANE_Y];
    }
    /* A 641x481 picture going into 640x480 copies 240 chroma rows of 320 pairs each, dropping the
       last chroma column and row. A height of 1 writes no chroma at all. */
    if (height >= 2) {
        const uint8_t* source_u = image->planes[VPX_PLANE_U];
        const uint8_t* source_v = image->planes[VPX_PLANE_V];
        uint8_t* destination = dst_uv;
        const int32_t pairs = width / 2;
        for (int32_t row = 0; row < height / 2; ++row) {
            for (int32_t column = 0; column < pairs; ++column) {
                /* In NV12, each destination pair holds Cb first, then Cr. */
                destination[2 * column] = source_u[column];
                destination[2 * column + 1] = source_v[column];
            }
            source_u += image->stride[VPX_PLANE_U];
            source_v += image->stride[VPX_PLANE_V];
            destination += stride_uv;
        }
    }
    return PICTURE_DECODER_WRITTEN;
}
