/*
 * load and apply wrap the page's own loadValues and applyValues and then clear the modified flag;
 * restoreDefaults reloads the saved defaults and sets the flag.
 */
#include "settings/OptionPage.h"

void OptionPage::load(const QuillorySettings &settings)
{
    m_defaults = settings.defaults();
    loadValues(settings);
    setModified(false);
}

void OptionPage::apply(QuillorySettings &settings)
{
    applyValues(settings);
    setModified(false);
}

void OptionPage::restoreDefaults()
{
    // Before any load there are no saved defaults, so a default-constructed QuillorySettings
    // supplies them.
    loadValues(m_defaults ? *m_defaults : QuillorySettings());
    setModified(true);
}

void OptionPage::setModified(bool modified)
{
    // The callback runs only on an actual change of state.
    if (m_modified == modified)
        return;
    m_modified = modified;
    if (m_modifiedChanged)
        m_modifiedChanged(modified);
}
