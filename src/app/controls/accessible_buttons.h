#pragma once
// Screen readers work a check box, a radio button or a checkable tool button through its
// accessible action. Qt's own action only toggles the check mark, without the click the
// window listens to (the auto-search switch would be down without its panel, a kind
// radio checked without being chosen). Here every action of such a button is a click.

namespace zelmora::app {

// Installs the accessible form of tool buttons, check boxes and radio buttons; call once
// after QApplication exists.
void InstallAccessibleButtons();

}  // namespace zelmora::app
