import QtQuick
import QtQuick.Controls
import QtTest
import Zefa

// The login page's fields: the password never shows unless the eye is pressed.
TestCase {
    id: testCase

    name: "LoginView"
    width: 600
    height: 800
    visible: true
    when: windowShown

    Component {
        id: loginComponent

        LoginScreen {
            width: 600
            height: 800
        }
    }

    function findField(page, label) {
        const stack = [page];
        while (stack.length > 0) {
            const item = stack.pop();
            if (item.label === label && item.echoMode !== undefined)
                return item;
            for (let i = 0; i < item.children.length; ++i)
                stack.push(item.children[i]);
        }
        return null;
    }

    function test_password_hidden_until_the_eye() {
        const page = createTemporaryObject(loginComponent, testCase);
        const password = findField(page, "Contraseña");
        verify(password !== null);
        compare(password.echoMode, TextInput.Password);
        compare(password.passwordCharacter, "•");
        page.screenState.toggleShowPassword();
        compare(password.echoMode, TextInput.Normal);
        page.screenState.toggleShowPassword();
        compare(password.echoMode, TextInput.Password);
        compare(findField(page, "Correo electrónico").echoMode, TextInput.Normal);
    }
}
