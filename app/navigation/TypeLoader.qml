pragma ComponentBehavior: Bound
import QtQml
import Zefa.Core

// Finds the components of the Zefa module by type name, for the views that open pages, dialogs,
// sheets and tab screens named by the C++ side. A name the module does not have yields null. Views
// compiled ahead in idle time (PageWarmUp) are taken as they are.
QtObject {
    id: root

    property var _cache: ({})

    function component(name: string): Component {
        if (!/^[A-Z][A-Za-z0-9_]*$/.test(name))
            return null;
        if (root._cache[name] === undefined) {
            let found = PageWarmUp.component(name, root);
            if (found !== null) {
                root._cache[name] = found;
                return found;
            }
            try {
                found = Qt.createQmlObject("import QtQml\nimport Zefa\nComponent { " + name + " {} }", root,
                                           "TypeLoader/" + name);
            } catch (error) {
                // A missing type is expected (a tab whose screen is not built yet); a broken one is not.
                const details = (error.qmlErrors ?? []).map(e => e.lineNumber + ":" + e.message).join("; ");
                if (!details.includes("is not a type"))
                    console.warn("TypeLoader:", name, details);
                found = null;
            }
            root._cache[name] = found;
        }
        return root._cache[name];
    }
}
