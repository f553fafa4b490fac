/*
 * Runs one decoder over one stream of a shared MediaInput. The constructor opens a decoder from
 * the stream's codec parameters. receive then switches between pulling frames and pushing packets,
 * passing over other streams' packets, until the input ends and the decoder is flushed.
 */
#include "platform/media/StreamDecoder.h"

#include "platform/foundation/Cancelled.h"
#include "platform/media/MediaError.h"

namespace quillmark::media {

StreamDecoder::StreamDecoder(MediaInput& input, int streamIndex)
    : input_(input), stream_(streamIndex), packet_(makePacket()) {
    // A negative index is refused here, before it is used to index the file's streams.
    if (streamIndex < 0)
        throw MediaError("find the stream", AVERROR_STREAM_NOT_FOUND, "the file has no such stream");
    const AVCodecParameters* parameters = input.context()->streams[streamIndex]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (decoder == nullptr)
        throw MediaError("open a decoder", AVERROR_DECODER_NOT_FOUND);
    codec_.reset(avcodec_alloc_context3(decoder));
    if (!codec_)
        throw MediaError("open a decoder", AVERROR(ENOMEM));
    check(avcodec_parameters_to_context(codec_.get(), parameters), "open a decoder");
    codec_->pkt_timebase = input.context()->streams[streamIndex]->time_base;
    if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        codec_->thread_count = 0; // one thread per core
    check(avcodec_open2(codec_.get(), decoder, nullptr), "open a decoder");
}

bool StreamDecoder::receive(AVFrame* frame) {
    while (true) {
        if (input_.stopRequested())
            throw Cancelled();
        const int received = avcodec_receive_frame(codec_.get(), frame);
        if (received >= 0)
            return true;
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN))
            throw MediaError("decode the file", received);
        // Once the end signal has been sent, a decoder that still asks for input has nothing more
        // to give; returning here keeps the loop from spinning.
        if (drained_)
            return false;
        // Feed the next packet of this stream, or the end-of-stream signal.
        while (true) {
            if (!input_.readPacket(packet_.get(), "read the file")) {
                // The null packet puts the decoder into draining mode, once only; later receives
                // return its buffered frames and then AVERROR_EOF.
                drained_ = true;
                check(avcodec_send_packet(codec_.get(), nullptr), "decode the file");
                break;
            }
            const bool ours = packet_->stream_index == stream_;
            int sent = 0;
            if (ours)
                sent = avcodec_send_packet(codec_.get(), packet_.get());
            // The packet is unreferenced on every path, ours or not, so the reused packet holds
            // nothing into the next read.
            av_packet_unref(packet_.get());
            if (!ours)
                continue;
            if (sent < 0 && sent != AVERROR(EAGAIN))
                throw MediaError("decode the file", sent);
            break;
        }
    }
}

} // namespace quillmark::media
