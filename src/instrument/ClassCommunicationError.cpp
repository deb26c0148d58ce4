/*
 * Holds and formats the record of one failed channel download: initialize copies in the four
 * values, and toString joins them with dashes in that fixed order.
 */
#include "ClassCommunicationError.h"

void ClassCommunicationError::initialize(int16_t indexOfChannel, int32_t numberOfSamples, int32_t downloadSps,
                                         int32_t downloadLen) {
    m_indexOfChannel = indexOfChannel;
    m_downloadNumberOfSamples = numberOfSamples;
    m_downloadSps = downloadSps;
    m_downloadLen = downloadLen;
}

QString ClassCommunicationError::toString() const {
    return QStringLiteral("%1-%2-%3-%4")
        .arg(m_indexOfChannel)
        .arg(m_downloadNumberOfSamples)
        .arg(m_downloadSps)
        .arg(m_downloadLen);
}
