{
  "components": [{"type": "CopyCrackerHandler"}]
}
