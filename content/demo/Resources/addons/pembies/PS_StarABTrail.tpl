{
  "components": []
}
