-- Neovim (0.7 and later): TarnCtl --lsp for Tarn control files. Every buffer of the filetype
-- tarnctl (*.Ctl, detected by ftdetect/tarnctl.vim) is attached to one TarnCtl --lsp, started
-- with the first of them: the check's findings as you type, hover (K with
-- vim.lsp.buf.hover), completion (omnifunc), symbols and quick fixes (vim.lsp.buf.code_action).
-- vim.g.tarnctl_lsp_cmd names another command, such as { '/opt/tarn/bin/TarnCtl', '--lsp' }.
local client_id = nil

local function start_or_attach(buffer)
  if client_id == nil or vim.lsp.get_client_by_id(client_id) == nil then
    local file = vim.api.nvim_buf_get_name(buffer)
    client_id = vim.lsp.start_client({
      name = 'tarnctl',
      cmd = vim.g.tarnctl_lsp_cmd or { 'TarnCtl', '--lsp' },
      root_dir = vim.fn.fnamemodify(file ~= '' and file or '.', ':p:h'),
    })
  end
  if client_id ~= nil then
    vim.lsp.buf_attach_client(buffer, client_id)
    vim.bo[buffer].omnifunc = 'v:lua.vim.lsp.omnifunc'
  end
end

vim.api.nvim_create_autocmd('FileType', {
  pattern = 'tarnctl',
  callback = function(event) start_or_attach(event.buf) end,
})
