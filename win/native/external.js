// Defines window.external before any page script runs. Each property read asks the host for the
// name's id; a call then asks the host to invoke it, and a failing result throws in the page.
(function () {
    function ask(path) {
        var request = new XMLHttpRequest();
        request.open("GET", "res://external/" + path, false);
        request.send(null);
        var answer = String(request.responseText).split(" ");
        return { result: Number(answer[0]), id: Number(answer[1]) };
    }
    function failure(result) {
        return new Error("window.external failed with 0x" + (result >>> 0).toString(16));
    }
    var external = new Proxy({}, {
        get: function (target, name) {
            if (typeof name !== "string") {
                return undefined;
            }
            var found = ask("lookup?name=" + encodeURIComponent(name));
            if (found.result < 0) {
                return undefined;
            }
            return function () {
                var called = ask("invoke?id=" + found.id + "&argc=" + arguments.length);
                if (called.result < 0) {
                    throw failure(called.result);
                }
            };
        }
    });
    Object.defineProperty(window, "external", { value: external, configurable: false, enumerable: true });
})();
