// The application's single error kind: one user-visible, already localized message.
#include "Vantrel/services/VantrelError.h"

namespace vantrel {

VantrelError::VantrelError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

} // namespace vantrel
