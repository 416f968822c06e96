Shader "Unlit/Transparent Colored" {
    // The UI widgets' default shader (a record only: nothing is rendered).
}
