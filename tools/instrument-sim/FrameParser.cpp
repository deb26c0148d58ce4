/*
 * Cuts incoming bytes into 8-byte frames that start with "$" and end in a carriage return. Bytes
 * between frames come back as skipped runs, in stream order. The tail of a frame not yet complete
 * stays in m_buffer until later feed calls bring the rest.
 */
#include "FrameParser.h"

namespace {
constexpr int frameLength = 8;
}

bool FrameParser::isFrame(const QByteArray &bytes) {
    return bytes.size() == frameLength && bytes[0] == '$' && bytes[frameLength - 1] == '\r';
}

QByteArray FrameParser::letters(const QByteArray &frame) {
    return isFrame(frame) ? frame.mid(1, 2) : QByteArray("??");
}

std::vector<FrameParser::Item> FrameParser::feed(const QByteArray &bytes) {
    std::vector<Item> out;
    m_buffer.append(bytes);
    QByteArray skipped;
    auto flushSkipped = [&] {
        if (!skipped.isEmpty()) {
            out.push_back({skipped, false});
            skipped.clear();
        }
    };
    int pos = 0;
    while (pos < m_buffer.size()) {
        if (m_buffer[pos] != '$') {
            skipped.append(m_buffer[pos]);
            ++pos;
            continue;
        }
        // A "$" with fewer than 8 bytes from it waits for the next feed, together with everything
        // after it. The garbage before it is reported now, so one run of garbage may come back
        // split over two calls.
        if (m_buffer.size() - pos < frameLength)
            break;
        const QByteArray candidate = m_buffer.mid(pos, frameLength);
        if (candidate[frameLength - 1] == '\r') {
            flushSkipped();
            out.push_back({candidate, true});
            pos += frameLength;
        } else {
            // A "$" inside garbage: skip it and look for the next one (a parameter byte may be 0x24).
            skipped.append(m_buffer[pos]);
            ++pos;
        }
    }
    flushSkipped();
    // Only the consumed bytes are dropped; a pending partial frame stays at the start of the
    // buffer.
    m_buffer.remove(0, pos);
    return out;
}
