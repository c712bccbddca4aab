#include "friendly_exception.h"

FriendlyException::FriendlyException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{}
