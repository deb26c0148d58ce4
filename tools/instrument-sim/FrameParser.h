#pragma once
// Cuts the byte stream coming from the program into 8-byte command frames:
// "$", two letters, four parameter bytes, carriage return.

#include <QByteArray>
#include <vector>

class FrameParser {
public:
    struct Item {
        QByteArray bytes;
        bool isFrame = false; // false: bytes that do not form a frame (skipped to find the next "$")
    };

    // Adds received bytes; returns the frames (and skipped runs) completed by them, in order.
    std::vector<Item> feed(const QByteArray &bytes);

    // Bytes held while waiting for the rest of a frame.
    const QByteArray &pending() const { return m_buffer; }

    // The two letters of a frame ("MV"), or "??" for anything else.
    static QByteArray letters(const QByteArray &frame);
    static bool isFrame(const QByteArray &bytes);

private:
    QByteArray m_buffer;
};
