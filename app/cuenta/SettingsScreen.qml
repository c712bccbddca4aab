pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The settings page: the session's status, login or logout, the administration of accounts for an
// administrator, and the general entries. It follows the session, so it changes at once on login and
// logout.
Page {
    id: root

    readonly property alias screenState: settings

    background: Rectangle {
        color: ZefaPalette.background
    }

    header: PageAppBar {
        title: "Configuración"
    }

    SettingsScreenState {
        id: settings
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 56
        Layout.preferredHeight: 1
        color: ZefaPalette.divider
    }

    component Chevron: ZefaIcon {
        glyph: "chevron_right"
        color: ZefaPalette.muted
    }

    ScrollView {
        id: scroller

        anchors.fill: parent
        contentWidth: availableWidth

        // 16 at the sides at every width.
        ColumnLayout {
            id: content

            objectName: "settingsList"
            x: 16
            width: scroller.availableWidth - 32
            spacing: 0

            Item { Layout.preferredHeight: 16 }

            SettingsStatusCard {
                Layout.fillWidth: true
                isAdmin: settings.isAdmin
            }

            Item { Layout.preferredHeight: 32 }

            SectionTitle {
                objectName: "cuentaTitle"
                title: "Cuenta"
            }

            SettingsCard {
                Layout.fillWidth: true

                SettingsEntry {
                    objectName: "loginEntry"
                    Layout.fillWidth: true
                    visible: !settings.isAdmin
                    iconName: "login"
                    title: "Iniciar sesión como administrador"
                    subtitle: "Acceso para gestión de eventos y orquídeas"
                    onClicked: settings.openLogin()

                    Chevron {}
                }

                SettingsEntry {
                    objectName: "logoutEntry"
                    Layout.fillWidth: true
                    visible: settings.isAdmin
                    iconName: "logout"
                    title: "Cerrar sesión"
                    subtitle: "Salir del modo administrador"
                    onClicked: settings.logout()
                }
            }

            Item { Layout.preferredHeight: 28 }

            ColumnLayout {
                objectName: "administracion"
                Layout.fillWidth: true
                visible: settings.isAdmin
                spacing: 0

                SectionTitle { title: "Administración" }

                SettingsCard {
                    Layout.fillWidth: true

                    SettingsEntry {
                        Layout.fillWidth: true
                        iconName: "group"
                        title: "Administrar usuarios"
                        subtitle: "Crear, editar o eliminar usuarios"
                        onClicked: settings.manageUsers()

                        ZefaIcon {
                            glyph: "lock"
                            color: ZefaPalette.muted
                        }
                    }
                }

                Item { Layout.preferredHeight: 28 }
            }

            SectionTitle {
                objectName: "generalTitle"
                title: "General"
            }

            SettingsCard {
                Layout.fillWidth: true

                SettingsEntry {
                    Layout.fillWidth: true
                    iconName: "refresh"
                    title: "Recargar datos"
                    subtitle: "Actualizar información reciente"
                    enabled: !settings.reloading
                    onClicked: settings.reloadApp()

                    Chevron {
                        visible: !settings.reloading
                    }

                    BusyIndicator {
                        visible: settings.reloading
                        running: settings.reloading
                        width: 18
                        height: 18
                        padding: 0
                    }
                }

                Divider {}

                SettingsEntry {
                    Layout.fillWidth: true
                    iconName: "info"
                    title: "Acerca de"
                    subtitle: "Información institucional del ZEFA"
                    onClicked: settings.showAbout()
                }

                Divider {}

                SettingsEntry {
                    Layout.fillWidth: true
                    iconName: "privacy"
                    title: "Política de privacidad"
                    onClicked: settings.showPrivacy()
                }

                Divider {}

                SettingsEntry {
                    Layout.fillWidth: true
                    iconName: "app_settings"
                    title: "Versión"
                    interactive: false

                    Label {
                        text: settings.version
                        textFormat: Text.PlainText
                        color: ZefaPalette.muted
                        font.pixelSize: 14
                    }
                }
            }

            Item { Layout.preferredHeight: 32 }
        }
    }
}
