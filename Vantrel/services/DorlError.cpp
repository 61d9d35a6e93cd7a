// The application's single error kind: one user-visible, already localized message.
#include "Vantrel/services/DorlError.h"

namespace vantrel {

DorlError::DorlError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

} // namespace vantrel
