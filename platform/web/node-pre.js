// The node program's own additions (linked with --pre-js): with SQUADLINE_PRINT_HEAP
// set, the wasm heap's size at the end of the run goes to stderr (bench/web.sh reads it).
if (typeof process !== "undefined" && process.env && process.env["SQUADLINE_PRINT_HEAP"]) {
  Module["onExit"] = function () {
    process.stderr.write("wasm heap: " + HEAP8.length + " bytes\n");
  };
}
